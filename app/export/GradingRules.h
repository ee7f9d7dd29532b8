#pragma once
#include "base/Texts.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kelvora {

inline const UiText kRulesNotSet{KV_T("还未对照片分级导出规则进行设置。")};
inline const UiText kRulesTooLong{
    KV_T("照片分级导出规则设置错误，Windows操作系统所支持的长文件名最多为255个字符。")};
inline const UiText kRulesDone{KV_T("已成功对照片分级导出规则进行设置。")};
inline const UiText kGradingExplanation{
    KV_T("（1）提示：在导出文件夹设置为C:\\PhotoOutput情况中，如有DisplayPhotoNameXXX.jpg"
         "文件，假设分级规则为1级7位、2级5位、3级4位，\r那么DisplayPhotoNameXXX.jpg将被导"
         "出至C:\\PhotoOutput\\Display\\Photo\\Name文件夹中；\r（2）提示：照片分级导出规则"
         "仅对文件主名有效。")};

// One level of a graded export: its number (0 while it is not set) and how
// many characters of the name it takes.
struct GradingRule
{
    qint16 level = 0;
    qint16 keyLength = 0;
    bool defined() const { return level != 0; }
    bool operator==(const GradingRule&) const = default;
};

// The levels of a graded export. Each level takes its key from what the
// levels before it left of the file name, so the keys are consecutive
// pieces of the name's beginning.
class GradingRules
{
public:
    GradingRules() = default;
    // `levels` levels, none set yet.
    explicit GradingRules(int levels);

    // Level `level` (1 … levels) takes keyLength characters; levels not set
    // yet take one. Other level numbers change nothing.
    void setLevel(int level, int keyLength);

    const QList<GradingRule>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The characters all levels take together.
    int KeyTotal() const;

    // Why the rules may not be confirmed: none chosen since the level count
    // last changed, or keys longer than a file name allows.
    std::optional<QString> refusal() const;

private:
    QList<GradingRule> m_rows;
};

} // namespace kelvora
