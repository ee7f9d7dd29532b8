/*
 * Builds the capture window's left column: a roster panel with the record view, navigation
 * buttons, jump box, search row and file-name and stamp choices, and a direct-naming panel, only
 * one of them enabled at a time. rebuild reads the settings and either queries the roster or sets
 * up direct naming. runQuery selects the chosen fields plus the primary key, optionally filtered
 * by the kept search condition, and shows one tree row per chosen field; navigation moves the
 * record set and showRecord fills in the values. The search condition lives in one static
 * QueryState shared by every column and survives reopening the window until the roster binding
 * changes. captureInput hands the current choices to the capture.
 */
#include "capture/RosterColumn.h"

#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "settings/AppSettings.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <limits>

namespace kelvora {
namespace {

// Kept for the program's life, across openings of the capture window, as
// long as the roster binding it was made on stays.
struct QueryState
{
    // Whether the last query was a search; Refresh reruns the same kind.
    bool search = false;
    // Empty means no label chosen; otherwise the combo index as text.
    QString labelPosition; // position in the label list, as text
    QString op;
    QString value;
    // Compared with bindingOf in rebuild; a mismatch resets the whole state.
    QString binding; // the roster and fields the condition speaks of
};

QueryState& queryState()
{
    // One instance for the program's life, shared by every RosterColumn.
    static QueryState s;
    return s;
}

// Indexed like the navigation buttons: entry i belongs to the button built at position i.
const char* const kNavPictures[6] = {"First", "Left", "Right", "Last", "Sync", "Move"};
const char* const kNavTips[6] = {KV_T("移动到最前一条数据"), KV_T("移动到前一条数据"),
                                 KV_T("移动到后一条数据"),   KV_T("移动到最后一条数据"),
                                 KV_T("刷新数据"),           KV_T("快速移动至指定序号")};
// The only operator texts ever put into the query text; the value is bound separately.
const char* const kOperators[10] = {
    "=", ">", ">=", "<", "<=", "!=", "LIKE", "NOT LIKE", "IS NULL", "IS NOT NULL"};
// Operators from this position on (IS NULL, IS NOT NULL) take no value.
constexpr int kFirstNullOperator = 8;

// What a search condition refers to: the source, the table and the fields
// whose labels it names by position.
QString bindingOf(const AppSettings& s)
{
    QStringList parts{s.rDataBaseConnStr, s.rDataBaseTableName};
    for (const DataField& f : s.chosenDataFields())
        parts << f.field;
    // Parts are joined with a NUL character as separator.
    return parts.join(QChar(0));
}

int operatorPosition(const QString& op)
{
    // Any text not in the list, an empty one included, gives -1, which runQuery treats as no
    // condition.
    for (int i = 0; i < 10; ++i)
        if (op == QLatin1String(kOperators[i]))
            return i;
    return -1;
}

QString modeText(const AppSettings& s, bool search)
{
    // Flag "F" means photos are stored as files; anything else means the database.
    const bool files = s.PhotoSaveFlag == QLatin1String("F");
    if (files)
        return search ? kvTr("当前数据[照片储存为文件][查找模式]")
                      : kvTr("当前数据[照片储存为文件][正常模式]]");
    return search ? kvTr("当前数据[照片储存至数据库][查找模式]")
                  : kvTr("当前数据[照片储存至数据库][正常模式]");
}

// The chosen fields, then the table's primary key where they do not hold it,
// so that a photo can be written to its record by key. Photos themselves are
// never read with the roster.
QStringList selectedFields(const AppSettings& s)
{
    // Chosen fields come first, in order: showRecord reads value(i) for each chosen field's row,
    // so the key fields must follow them.
    QStringList fields;
    for (const DataField& f : s.chosenDataFields())
        fields << f.field;
    QStringList key;
    try {
        db::Connection c;
        c.open(s.rDataBaseConnStr);
        // A key lookup that fails leaves the key empty and the query runs with the chosen fields
        // alone.
        key = c.primaryKey(s.rDataBaseTableName);
    } catch (const db::DatabaseError&) {
        // The roster query that follows reports what is wrong.
    }
    for (const QString& k : key) {
        // Compared case-insensitively, so key "ID" is not added again when "id" is chosen; chosen
        // Name, Class with key ID gives Name, Class, ID.
        if (!fields.contains(k, Qt::CaseInsensitive))
            fields << k;
    }
    return fields;
}

} // namespace

void RosterColumn::resetQueryState()
{
    queryState() = QueryState{};
}

RosterColumn::RosterColumn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rosterColumn"));
    buildRosterPanel();
    buildDirectPanel();
}

RosterColumn::~RosterColumn() = default;

void RosterColumn::buildRosterPanel()
{
    m_roster = new QGroupBox(kvTr("适用于数据名单采集"), this);
    m_roster->setObjectName(QStringLiteral("rosterPanel"));
    m_roster->setGeometry(8, 0, 256, 298);

    m_panel = new QTreeWidget(m_roster);
    m_panel->setObjectName(QStringLiteral("recordPanel"));
    m_panel->setGeometry(8, 18, 240, 96);
    m_panel->setColumnCount(2);
    m_panel->setHeaderHidden(true);
    m_panel->setRootIsDecorated(false);
    m_panel->header()->resizeSection(0, 80);

    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(m_roster);
        b->setObjectName(QStringLiteral("nav%1").arg(i));
        b->setToolTip(kvTr(kNavTips[i]));
        // The jump button sits at the right edge, its number box just before it.
        b->setGeometry(8 + 30 * i + (i == 5 ? 62 : 0), 118, 28, 28);
        b->setIconSize(QSize(24, 24));
        connect(b, &QPushButton::clicked, this,
                [this, i] { runGuarded([&] { navigate(RosterButton(i)); }); });
        m_nav[static_cast<size_t>(i)] = b;
    }
    m_number = new QLineEdit(m_roster);
    m_number->setObjectName(QStringLiteral("jumpNumber"));
    m_number->setToolTip(kvTr("指定序号"));
    m_number->setGeometry(186, 122, 30, 22);
    // Watched for Enter, which jumps or passes a scanned code on.
    m_number->installEventFilter(this);

    auto* searchCaption = new QLabel(kvTr("查找数据："), m_roster);
    searchCaption->setGeometry(8, 150, 80, 18);
    m_searchLabel = new QComboBox(m_roster);
    m_searchLabel->setObjectName(QStringLiteral("searchLabel"));
    m_searchLabel->setToolTip(kvTr("显示标签"));
    m_searchLabel->setGeometry(8, 170, 72, 22);
    m_searchOperator = new QComboBox(m_roster);
    m_searchOperator->setObjectName(QStringLiteral("searchOperator"));
    m_searchOperator->setToolTip(kvTr("运算符"));
    m_searchOperator->setGeometry(82, 170, 72, 22);
    m_searchValue = new QLineEdit(m_roster);
    m_searchValue->setObjectName(QStringLiteral("searchValue"));
    m_searchValue->setToolTip(kvTr("值"));
    m_searchValue->setGeometry(156, 170, 92, 22);
    // Watched for focus leaving, to make the value read-only for the null operators.
    m_searchOperator->installEventFilter(this);
    m_search = new QPushButton(kvTr("查找"), m_roster);
    m_search->setObjectName(QStringLiteral("searchButton"));
    m_search->setGeometry(136, 146, 54, 22);
    m_restore = new QPushButton(kvTr("恢复"), m_roster);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    m_restore->setGeometry(194, 146, 54, 22);
    connect(m_search, &QPushButton::clicked, this, [this] { searchQuery(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { restore(); });
    connect(m_searchLabel, &QComboBox::currentIndexChanged, this,
            [](int i) { queryState().labelPosition = i < 0 ? QString() : QString::number(i); });
    connect(m_searchOperator, &QComboBox::currentIndexChanged, this,
            [this](int i) { operatorChanged(i); });
    connect(m_searchValue, &QLineEdit::textChanged, this,
            [](const QString& t) { queryState().value = t; });

    auto* nameCaption = new QLabel(kvTr("文件主名："), m_roster);
    nameCaption->setGeometry(8, 198, 70, 22);
    m_fileName = new QComboBox(m_roster);
    m_fileName->setObjectName(QStringLiteral("fileNameList"));
    m_fileName->setGeometry(78, 198, 170, 22);

    m_stampTabs = new QTabWidget(m_roster);
    m_stampTabs->setObjectName(QStringLiteral("stampTabs"));
    m_stampTabs->setGeometry(8, 224, 240, 70);
    // Each page gets a caption and the input side by side; addTab gives the page its parent.
    auto page = [](const QString& caption, QWidget* input) {
        auto* p = new QWidget;
        auto* l = new QLabel(caption, p);
        l->setGeometry(4, 4, 66, 22);
        input->setParent(p);
        input->setGeometry(70, 4, 160, 22);
        return p;
    };
    m_stampLabel = new QComboBox;
    m_stampLabel->setObjectName(QStringLiteral("stampLabelList"));
    m_stampText = new QLineEdit;
    m_stampText->setObjectName(QStringLiteral("stampCustomText"));
    // Side by side the two captions are wider than the column: each takes
    // two lines, broken before its bracket.
    const auto twoLines = [](const QString& caption) {
        // A caption "A(B)" becomes "A" over "(B)".
        return QString(caption).replace(QLatin1Char('('), QStringLiteral("\n("));
    };
    m_stampTabs->addTab(page(kvTr("文字内容："), m_stampLabel),
                        twoLines(kvTr("插入文字(从显示标签得到)")));
    m_stampTabs->addTab(page(kvTr("文字内容："), m_stampText),
                        twoLines(kvTr("插入文字(自定义内容)")));
    // Tabs tall enough for two-line captions.
    m_stampTabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 36px; }"));
}

void RosterColumn::buildDirectPanel()
{
    m_direct = new QGroupBox(kvTr("适用于直接命名采集"), this);
    m_direct->setObjectName(QStringLiteral("directPanel"));
    m_direct->setGeometry(8, 302, 256, 72);
    auto* n = new QLabel(kvTr("文件主名："), m_direct);
    n->setGeometry(8, 18, 70, 22);
    m_directName = new QLineEdit(m_direct);
    m_directName->setObjectName(QStringLiteral("directName"));
    m_directName->setGeometry(78, 18, 170, 22);
    auto* t = new QLabel(kvTr("文字内容："), m_direct);
    t->setObjectName(QStringLiteral("directTextCaption"));
    t->setGeometry(8, 44, 70, 22);
    m_directText = new QLineEdit(m_direct);
    m_directText->setObjectName(QStringLiteral("directText"));
    m_directText->setGeometry(78, 44, 170, 22);
}

void RosterColumn::setRosterEnabled(bool on)
{
    m_roster->setEnabled(on);
    m_direct->setEnabled(!on);
    // Icons ending "_0" while the roster panel is enabled, "_1" while it is not.
    const QString suffix = on ? QStringLiteral("_0.gif") : QStringLiteral("_1.gif");
    for (int i = 0; i < 6; ++i)
        m_nav[static_cast<size_t>(i)]->setIcon(QIcon(
            StationFolder::file(QStringLiteral("tmp/") + QLatin1String(kNavPictures[i]) + suffix)));
}

void RosterColumn::rebuild()
{
    const AppSettings& s = settings();
    setRosterEnabled(s.rosterMode());
    // Another roster or other fields: a kept search would speak of fields
    // that are not there, so the column starts afresh in normal mode.
    if (queryState().binding != bindingOf(s)) {
        queryState() = QueryState{};
        queryState().binding = bindingOf(s);
    }
    // In roster mode Refresh reruns the kept kind of query before fillLists restores the controls.
    if (s.rosterMode()) {
        navigate(RosterButton::Refresh);
        fillLists();
        return;
    }
    // Direct mode: the stamp tabs are off and the direct text follows the stamp flag, with any
    // flag other than "F" enabling it.
    m_stampTabs->setEnabled(false);
    const bool stamp = s.PhotoTextFlag != QLatin1String("F");
    m_directText->setEnabled(stamp);
    m_direct->findChild<QLabel*>(QStringLiteral("directTextCaption"))->setEnabled(stamp);
}

void RosterColumn::fillLists()
{
    const AppSettings& s = settings();
    const QList<DataField> fields = s.chosenDataFields();

    m_fileName->clear();
    const bool files = s.PhotoSaveFlag == QLatin1String("F");
    m_fileName->setEnabled(files);
    if (files)
        m_fileName->addItems(mainNameChoices(s));

    const bool stamp = s.PhotoTextFlag != QLatin1String("F");
    m_stampTabs->setEnabled(stamp);
    m_stampLabel->clear();
    if (stamp)
        for (const DataField& f : fields)
            m_stampLabel->addItem(f.label);

    {
        // Clearing and refilling the combos would emit index changes that overwrite the kept
        // condition with -1 and an empty operator; blocking keeps it so it can be shown again.
        const QSignalBlocker a(m_searchLabel), b(m_searchOperator);
        m_searchLabel->clear();
        for (const DataField& f : fields)
            m_searchLabel->addItem(f.label);
        m_searchOperator->clear();
        for (const char* op : kOperators)
            m_searchOperator->addItem(QLatin1String(op));
        // The kept search condition shows again.
        const QueryState& q = queryState();
        // findText gives -1 for an empty or unknown operator, leaving none selected.
        m_searchLabel->setCurrentIndex(q.labelPosition.isEmpty() ? -1 : q.labelPosition.toInt());
        m_searchOperator->setCurrentIndex(m_searchOperator->findText(q.op));
    }
    // Blocked for the same reason: setting the text must not rewrite the kept value.
    const QSignalBlocker c(m_searchValue);
    m_searchValue->setText(queryState().value);
}

void RosterColumn::operatorChanged(int index)
{
    queryState().op = m_searchOperator->itemText(index);
    // Clearing the value also empties the kept value through textChanged.
    if (index >= kFirstNullOperator)
        m_searchValue->clear();
}

// ---- queries ----

void RosterColumn::removeCategory()
{
    // clear() deletes the tree's items, so the pointer to the category row is dropped with them.
    m_panel->clear();
    m_category = nullptr;
}

void RosterColumn::dropResult()
{
    removeCategory();
    m_result.reset();
}

void RosterColumn::normalQuery()
{
    queryState().search = false;
    // Without chosen fields there is nothing to show, so no query runs.
    if (settings().chosenDataFields().isEmpty()) {
        showNotice(kvTr("请确认数据源设置是否正确。"));
        dropResult();
        return;
    }
    runQuery(false);
}

void RosterColumn::searchQuery()
{
    queryState().search = true;
    removeCategory();
    runQuery(true);
    // After a search, jump numbers count within the search result, 1 being its first record.
    m_nav[5]->setToolTip(kvTr("快速移动至查找结果下指定位置 (首条查找记录位置为1)"));
    m_number->setToolTip(kvTr("指定位置"));
}

void RosterColumn::restore()
{
    m_nav[5]->setToolTip(kvTr("快速移动至指定序号"));
    m_number->setToolTip(kvTr("指定序号"));
    removeCategory();
    normalQuery();
}

void RosterColumn::runQuery(bool search)
{
    const AppSettings& s = settings();
    const QList<DataField> fields = s.chosenDataFields();
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(selectedFields(s)).text(QStringLiteral(" FROM ")).name(s.rDataBaseTableName);
    if (search) {
        // Names are quoted and the value is bound, never spliced into the text;
        // the operator comes only from the fixed list.
        const QueryState& q = queryState();
        bool ok = false;
        const int row = q.labelPosition.toInt(&ok);
        const int op = operatorPosition(q.op);
        // A label position or operator that no longer fits the fields or the list drops the
        // result, and nothing is shown.
        if (!ok || row < 0 || row >= fields.size() || op < 0) {
            dropResult();
            return;
        }
        sql.text(QStringLiteral(" WHERE "))
            .name(fields[row].field)
            .text(QStringLiteral(" ") + q.op);
        if (op < kFirstNullOperator) {
            QString value = q.value;
            // Old habit: a text typed in quotes means the text inside them.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) &&
                value.endsWith(QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2);
            sql.text(QStringLiteral(" ")).value(value);
        } else {
            // The null operators end the condition without a value.
            sql.text(QStringLiteral(" "));
        }
    }
    m_result = RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
    // A search that yields no result set also clears the panel.
    if (!m_result) {
        if (search)
            dropResult();
        return;
    }
    // The category row shows the mode even when the result is empty.
    m_category = new QTreeWidgetItem(m_panel, {modeText(s, search)});
    m_category->setFirstColumnSpanned(true);
    if (m_result->recordCount() == 0)
        return;
    m_result->moveFirst();
    for (const DataField& f : fields) {
        auto* row = new QTreeWidgetItem(m_category, {f.label, QString()});
        // Search results are marked with grey, bold rows.
        if (search) {
            QFont bold = row->font(1);
            bold.setBold(true);
            for (int c = 0; c < 2; ++c) {
                row->setBackground(c, QColor(205, 205, 205));
                row->setForeground(c, QColor(50, 50, 50));
                row->setFont(c, bold);
            }
        }
    }
    m_category->setExpanded(true);
    showRecord();
}

void RosterColumn::showRecord()
{
    // Nothing to show before the first or after the last record.
    if (!m_category || !m_result || m_result->bof() || m_result->eof())
        return;
    for (int i = 0; i < m_category->childCount(); ++i) {
        // The whole value in the tool tip, and for a value the source could
        // not decode what it gave.
        const db::ValueText t = db::valueText(m_result->value(i), m_result->fieldType(i));
        m_category->child(i)->setText(1, t.text);
        m_category->child(i)->setToolTip(1, t.raw.isEmpty() ? t.text : t.raw);
    }
}

db::RecordSet* RosterColumn::currentRecord() const
{
    // Null while there is no result or the cursor is off either end.
    if (!m_result || m_result->bof() || m_result->eof())
        return nullptr;
    return m_result.get();
}

// ---- navigation ----

void RosterColumn::navigate(RosterButton button)
{
    // Refresh and Jump are allowed without a result: Refresh queries afresh, and jump itself
    // returns when there is none.
    if (!m_result && button != RosterButton::Refresh && button != RosterButton::Jump)
        return; // nothing to move through
    moveGuarded([&] {
        switch (button) {
        case RosterButton::First:
            m_result->moveFirst();
            break;
        case RosterButton::Previous:
            m_result->movePrevious();
            // Moving back from the first record shows a notice and stays on the first; Next does
            // the same at the last.
            if (m_result->bof()) {
                showNotice(kvTr("当前数据记录即最前一条数据记录。"));
                m_result->moveFirst();
            }
            break;
        case RosterButton::Next:
            m_result->moveNext();
            if (m_result->eof()) {
                showNotice(kvTr("当前数据记录即最后一条数据记录。"));
                m_result->moveLast();
            }
            break;
        case RosterButton::Last:
            m_result->moveLast();
            break;
        case RosterButton::Refresh:
            removeCategory();
            if (queryState().search)
                searchQuery();
            else
                normalQuery();
            // The query shows the record itself, so showRecord below is skipped.
            return;
        case RosterButton::Jump:
            jump(false);
            return;
        }
        showRecord();
    });
}

// A database refusal shows its errors and redisplays the record still current; NoCurrentRecord
// from an empty result is ignored, and any other Failure propagates.
void RosterColumn::moveGuarded(const std::function<void()>& move)
{
    try {
        move();
    } catch (const db::DatabaseError& e) {
        // A change of the record that the roster refused: say why and stay.
        ShowDbErrors(e.errors());
        showRecord();
    } catch (const Failure& f) {
        // Moving in an empty result does nothing.
        if (f.number() != ErrorNumber::NoCurrentRecord)
            throw;
    }
}

void RosterColumn::jump(bool emptyAfter)
{
    if (!m_result)
        return;
    const qsizetype count = m_result->recordCount();
    // The range check takes a qint16, so a result above 32767 records never jumps.
    if (count > std::numeric_limits<qint16>::max())
        return; // the bound does not fit the check
    if (!CheckNumberRange(m_number->text(), static_cast<qint16>(count), 1,
                          kvTr("快速移动至指定序号"))) {
        m_number->clear();
        return;
    }
    // Example: "3" moves to the first record and then 2 forward, to the third.
    const qsizetype n = static_cast<qsizetype>(m_number->text().trimmed().toDouble());
    m_result->moveFirst();
    m_result->move(n - 1);
    showRecord();
    if (emptyAfter)
        m_number->clear();
}

// A code the source does not find returns that lookup's answer unchanged; a code found there but
// not in the current result, say outside a search result, gives NotInResult and the record stays
// where it was.
CodeLookup RosterColumn::findCode(const QString& code)
{
    QString stored;
    const CodeLookup found = findIndexValue(settings(), code, stored);
    if (found != CodeLookup::Found)
        return found;
    CodeLookup result = CodeLookup::NotInResult;
    moveGuarded([&] {
        if (!m_result)
            return;
        const qsizetype row = rowOfIndexValue(*m_result, stored);
        if (row >= 0) {
            result = CodeLookup::Found;
            m_result->moveFirst();
            m_result->move(row);
        }
        showRecord();
    });
    return result;
}

bool RosterColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_number && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With scan-find on, Enter passes the typed text on as a code and does not jump.
            if (settings().Scan.ScanFind) {
                // A scanner types a card's code and Enter: the code, not a
                // record number. The jump button still jumps by number.
                const QString code = m_number->text().trimmed();
                m_number->clear();
                if (!code.isEmpty())
                    emit codeEntered(code);
                return true;
            }
            runGuarded([&] { moveGuarded([&] { jump(true); }); });
            return true;
        }
    }
    if (watched == m_searchOperator && event->type() == QEvent::FocusOut)
        m_searchValue->setReadOnly(m_searchOperator->currentIndex() >= kFirstNullOperator);
    return QWidget::eventFilter(watched, event);
}

// ---- for the capture ----

CaptureInput RosterColumn::captureInput() const
{
    CaptureInput in;
    in.rosterMode = settings().rosterMode();
    in.fileNameChoice = m_fileName->currentText();
    // The stamp source is set only while the stamp tabs are enabled; otherwise CaptureInput keeps
    // its own default.
    if (m_stampTabs->isEnabled())
        in.stampSource = m_stampTabs->currentIndex() == 0   ? CaptureInput::StampSource::Label
                         : m_stampTabs->currentIndex() == 1 ? CaptureInput::StampSource::Custom
                                                            : CaptureInput::StampSource::None;
    // Every text is handed over regardless of mode; the capture picks what applies.
    in.stampLabel = m_stampLabel->currentText();
    in.customStampText = m_stampText->text();
    in.directName = m_directName->text();
    in.directText = m_directText->text();
    return in;
}

void RosterColumn::clearDirectName()
{
    m_directName->clear();
}

void RosterColumn::clearDirectText()
{
    m_directText->clear();
}

void RosterColumn::clearCustomStampText()
{
    m_stampText->clear();
}

void RosterColumn::focusDirectName()
{
    m_directName->setFocus();
}

void RosterColumn::focusDirectText()
{
    m_directText->setFocus();
}

} // namespace kelvora
