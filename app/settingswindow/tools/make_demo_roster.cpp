// Writes the demo roster a new station is seeded with: an SQLite file with a
// few hundred fictional pupils, the same file on every build.
//
//   make_demo_roster <output.db>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Indexed by next(state) modulo the array size, so adding or reordering entries changes every
// generated name.
constexpr std::array kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                  "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                  "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹"};
constexpr std::array kGiven = {"子涵", "欣怡", "梓轩", "浩然", "雨桐", "宇航", "思远", "佳琪",
                               "一鸣", "诗涵", "俊杰", "雅婷", "博文", "嘉怡", "天佑", "若曦",
                               "明轩", "晓彤", "志强", "婉清", "文博", "可馨", "泽宇", "静怡",
                               "昊天", "梦琪", "皓轩", "紫萱", "晨阳", "语嫣", "乐",   "彤",
                               "杰",   "琳",   "磊",   "颖",   "鑫",   "悦",   "帆",   "瑶"};
// With these counts, 6 × 50 = 300 pupils; both stay below 100 so each fits the two-digit fields of
// the pupil number.
constexpr int kClasses = 6;
constexpr int kPerClass = 50;

// A small fixed generator, so that the file never changes between builds.
std::uint32_t next(std::uint32_t& state)
{
    // Linear congruential step; the wraparound of 32-bit unsigned arithmetic serves as the
    // modulus.
    state = state * 1664525u + 1013904223u;
    // The low bits of this recurrence repeat quickly (bit 0 simply alternates), so they are
    // dropped; without the shift the % 2 for sex would alternate strictly.
    return state >> 8;
}

// Returns true on success; otherwise prints SQLite's message, or a generic word when none was
// given, and frees it.
bool run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "make_demo_roster: %s\n", error ? error : "error");
    sqlite3_free(error);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_roster <output.db>\n");
        return 2;
    }
    // Deletes any earlier output first, since CREATE TABLE fails when the table already exists.
    std::remove(argv[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_demo_roster: cannot create %s\n", argv[1]);
        return 1;
    }
    // DELETE journal mode leaves no side files next to the database, and the single transaction
    // keeps all 300 inserts in one commit.
    bool ok = run(db, "PRAGMA journal_mode=DELETE") && run(db, "BEGIN") &&
              run(db, "CREATE TABLE 学生名单 (学号 TEXT PRIMARY KEY NOT NULL, 姓名 TEXT NOT NULL, "
                      "班级 TEXT NOT NULL, 性别 TEXT NOT NULL, 照片 BLOB, 扩展名 TEXT)");
    sqlite3_stmt* insert = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO 学生名单 (学号, 姓名, 班级, 性别) VALUES (?, ?, ?, ?)",
                            -1, &insert, nullptr) == SQLITE_OK;
    // Fixed seed: together with the fixed draw order it yields identical rows on every run.
    std::uint32_t state = 20240901u;
    for (int c = 1; ok && c <= kClasses; ++c) {
        const std::string form = "高一(" + std::to_string(c) + ")班";
        for (int n = 1; ok && n <= kPerClass; ++n) {
            char number[16];
            // Year prefix, then class, then pupil, zero-padded: class 3, pupil 7 gives "20240307",
            // unique per row as the primary key needs.
            std::snprintf(number, sizeof number, "2024%02d%02d", c, n);
            // Three draws per pupil, in this order: surname, given name, sex; reordering them
            // changes every later row.
            const std::string name = std::string(kSurnames[next(state) % kSurnames.size()]) +
                                     kGiven[next(state) % kGiven.size()];
            const char* sex = next(state) % 2 == 0 ? "男" : "女";
            // SQLITE_TRANSIENT makes SQLite copy the text, so name and number may go out of scope
            // after the step.
            sqlite3_bind_text(insert, 1, number, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, form.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, sex, -1, SQLITE_TRANSIENT);
            // Reset allows the same statement to run again with new bindings; any failure clears
            // ok and ends both loops.
            ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        }
    }
    sqlite3_finalize(insert);
    ok = ok && run(db, "COMMIT");
    sqlite3_close(db);
    // On any failure the partial file is removed and the exit code is 1; bad usage returns 2.
    if (!ok) {
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
