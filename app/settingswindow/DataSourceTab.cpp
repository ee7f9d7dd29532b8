/*
 * Builds the data-source settings tab by hand, at fixed geometry, and hands its confirmations to
 * the binding functions of DataSourceBinding, which read and write the shared AppSettings. The
 * flow runs in this order. Choosing a file on the direct panel, or connecting through the ODBC
 * dialog, writes PendingConnStr and PendingConnFlag. The connection group's "完成" passes the chosen
 * table to bindRoster, and the returned columns fill the four field lists. The field group's "完成"
 * then passes those lists and their labels to confirmDataFields. rDataBaseConnFlag tells the
 * methods whether a roster is bound: empty means none, "O" means ODBC, any other value means
 * direct. CheckStat keeps the two reference rows.
 */
#include "settingswindow/DataSourceTab.h"

#include "base/Failure.h"
#include "base/Texts.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/RunSql.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataLinkDialog.h"
#include "settingswindow/DataSourceBinding.h"
#include "settingswindow/OdbcAdministrator.h"
#include "settingswindow/TabParts.h"
#include "ui/FormControls.h"
#include "ui/ModeOption.h"
#include "ui/OperatorDialogs.h"
#include "ui/WorkingFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QUrl>

namespace kelvora {

// ---- DropList ----

void DropList::showPopup()
{
    // Emitted before the popup opens, so the handler can reset the inputs before the operator
    // picks an entry.
    emit aboutToDrop();
    QComboBox::showPopup();
}

// ---- decorations: a coloured and a grey version of each ----

namespace {

// A 32×32 grid drawn as the coloured icon of the data-field group: a green frame, a filled header
// band, two row lines and one column line.
QPixmap fieldsIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0x2e, 0x7d, 0x32), 1));
    p.setBrush(QColor(0xe8, 0xf5, 0xe9));
    p.drawRect(3, 5, 26, 22);
    p.fillRect(4, 6, 25, 5, QColor(0x43, 0xa0, 0x47));
    for (int y : {16, 21})
        p.drawLine(3, y, 29, y);
    p.drawLine(13, 5, 13, 27);
    return pm;
}

// A vertical gradient with the database icon, scaled to 64 pixels and centred across the top,
// above the translated caption.
QPixmap sideArt(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    g.setColorAt(1, QColor(0x7f, 0xb8, 0xe8));
    p.fillRect(pm.rect(), g);
    const QPixmap icon =
        databaseIcon().scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((size.width() - 64) / 2, 28, icon);
    QFont f = p.font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QString caption = kvTr("数据源设置");
    int y = 130;
    // The caption is written one character per line, stacked downward every 32 pixels from y =
    // 130, so it reads as a vertical column.
    for (const QChar c : caption) {
        p.drawText(QRect(0, y, size.width(), 30), Qt::AlignCenter, QString(c));
        y += 32;
    }
    return pm;
}

// Captions of the status pages are narrower than the tabs' usual ones.
QLabel* statusCaption(const QString& text, QWidget* parent, int x, int y, int width = 86)
{
    return caption(text, parent, x, y, width);
}

// Explanation pages are for reading only: they take no focus and do not follow links.
QTextBrowser* pageBrowser(QWidget* parent, const char* name, const QRect& where)
{
    auto* b = named(new QTextBrowser(parent), name, where);
    b->setFocusPolicy(Qt::NoFocus);
    b->setOpenLinks(false);
    return b;
}

} // namespace

// ---- DataSourceTab ----

DataSourceTab::DataSourceTab(QWidget* parent) : QWidget(parent)
{
    // The groups are built in this order because children join the focus chain in the order they
    // are created. The connection group therefore comes before the field group in the tab's ring.
    setObjectName(QStringLiteral("dataSourceTab"));
    setPair(m_sideArt, sideArt(QSize(104, 496)), this, QRect(4, 6, 104, 496), "sideArt");
    buildConnectionGroup();
    buildFieldGroup();
}

void DataSourceTab::buildConnectionGroup()
{
    m_connGroup =
        named(new QGroupBox(kvTr("数据库连接栏"), this), "connGroup", QRect(116, 2, 824, 252));
    setPair(m_connIcon, databaseIcon(), m_connGroup, QRect(12, 22, 32, 32), "connIcon");

    // The information area comes first in the focus order: its "简介"
    // starts the tab's ring.
    m_connIntro = pushButton(kvTr("简介"), m_connGroup, "connIntroButton", QRect(424, 20, 64, 26));
    m_connStatus =
        pushButton(kvTr("状态"), m_connGroup, "connStatusButton", QRect(494, 20, 64, 26));
    m_connPage = pageBrowser(m_connGroup, "connPage", QRect(424, 52, 388, 190));

    // The ODBC status panel below uses this same rectangle, and so does the explanation page. At
    // any time ShowConnectionPage shows only one of the three.
    m_directStatus = named(new QGroupBox(kvTr("当前数据库连接状态"), m_connGroup),
                           "directStatusPanel", QRect(424, 52, 388, 190));
    statusCaption(kvTr("数据库类别："), m_directStatus, 10, 32);
    m_statusClass = displayBox(m_directStatus, "statusClassBox", QRect(96, 30, 280, 26));
    statusCaption(kvTr("目标库文件："), m_directStatus, 10, 68);
    m_statusFile = displayBox(m_directStatus, "statusFileBox", QRect(96, 66, 280, 26));
    statusCaption(kvTr("目标数据表："), m_directStatus, 10, 104);
    m_statusTable = displayBox(m_directStatus, "statusTableBox", QRect(96, 102, 280, 26));
    m_directStatus->hide();

    m_odbcStatus = named(new QGroupBox(kvTr("当前数据库连接状态"), m_connGroup), "odbcStatusPanel",
                         QRect(424, 52, 388, 190));
    statusCaption(kvTr("连接字符串："), m_odbcStatus, 10, 32);
    m_statusConnStr =
        named(new QPlainTextEdit(m_odbcStatus), "statusConnStrBox", QRect(96, 30, 280, 104));
    m_statusConnStr->setReadOnly(true);
    m_statusConnStr->setFocusPolicy(Qt::NoFocus);
    statusCaption(kvTr("目标数据表："), m_odbcStatus, 10, 146);
    m_statusOdbcTable = displayBox(m_odbcStatus, "statusOdbcTableBox", QRect(96, 144, 280, 26));
    m_odbcStatus->hide();

    // The panels change as the mouse button goes down.
    constexpr auto onPress = ModeOption::ChosenOn::Press;
    m_directOption = named(new ModeOption(kvTr("直接连接数据库"), onPress, m_connGroup),
                           "directOption", QRect(54, 26, 130, 22));
    m_odbcOption = named(new ModeOption(kvTr("通过ODBC连接数据库"), onPress, m_connGroup),
                         "odbcOption", QRect(190, 26, 170, 22));
    // Exclusivity is off, so every switch of panel must set both options itself, as choosePanel
    // and InitConnectionPanel do.
    m_directOption->setAutoExclusive(false);
    m_odbcOption->setAutoExclusive(false);
    m_directOption->setChecked(true);

    m_directPanel = named(new QWidget(m_connGroup), "directPanel", QRect(12, 56, 400, 150));
    statusCaption(kvTr("数据库类别："), m_directPanel, 0, 2);
    m_classList = named(new DropList(m_directPanel), "classList", QRect(88, 0, 300, 26));
    statusCaption(kvTr("用户名："), m_directPanel, 0, 32);
    m_userBox = named(new QLineEdit(m_directPanel), "userNameBox", QRect(88, 30, 300, 26));
    statusCaption(kvTr("密码："), m_directPanel, 0, 62);
    m_passwordBox = named(new QLineEdit(m_directPanel), "passwordBox", QRect(88, 60, 300, 26));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    statusCaption(kvTr("目标库文件："), m_directPanel, 0, 92);
    m_fileBox = named(new QLineEdit(m_directPanel), "fileBox", QRect(88, 90, 262, 26));
    m_fileBox->setReadOnly(true);
    m_browseButton =
        pushButton(QStringLiteral("..."), m_directPanel, "browseButton", QRect(354, 90, 34, 26));
    statusCaption(kvTr("目标数据表："), m_directPanel, 0, 122);
    m_directTables =
        named(new QComboBox(m_directPanel), "directTableList", QRect(88, 120, 300, 26));

    m_odbcPanel = named(new QWidget(m_connGroup), "odbcPanel", QRect(12, 56, 400, 150));
    m_odbcAdminButton =
        pushButton(kvTr("数据源(ODBC)"), m_odbcPanel, "odbcAdminButton", QRect(88, 0, 144, 30));
    m_odbcConnectButton =
        pushButton(kvTr("连接ODBC"), m_odbcPanel, "odbcConnectButton", QRect(244, 0, 144, 30));
    statusCaption(kvTr("目标数据表："), m_odbcPanel, 0, 42);
    m_odbcTables = named(new QComboBox(m_odbcPanel), "odbcTableList", QRect(88, 40, 300, 26));
    m_odbcPanel->hide();

    m_connConfirm =
        pushButton(kvTr("完成"), m_connGroup, "connConfirmButton", QRect(300, 212, 100, 30));
    // The ODBC table list hands the focus on to "完成".
    setTabOrder(m_odbcTables, m_connConfirm);

    // The user name and password are checked key by key against the class.
    for (QLineEdit* box : {m_userBox, m_passwordBox}) {
        // The context menu is switched off, which leaves key presses as the menu-free way to enter
        // text. The filter sees those.
        box->installEventFilter(this);
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }

    connect(m_directOption, &ModeOption::chosen, this,
            [this](int b) { runGuarded([&] { choosePanel(true, b); }); });
    connect(m_odbcOption, &ModeOption::chosen, this,
            [this](int b) { runGuarded([&] { choosePanel(false, b); }); });
    // Opening the class list first empties the class choice and every connection input.
    connect(m_classList, &DropList::aboutToDrop, this,
            [this] { runGuarded([&] { ResetDataSourceInputs(1); }); });
    // Not guarded. classChanged only clears widgets.
    connect(m_classList, &QComboBox::currentIndexChanged, this, [this] { classChanged(); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { browseDatabaseFile(); });
    connect(m_odbcAdminButton, &QPushButton::clicked, this,
            [] { runGuarded([] { OpenOdbcAdministrator(); }); });
    connect(m_odbcConnectButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { connectOdbc(); }); });
    connect(m_connConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { ConfirmConnection(); }); });
    connect(m_connIntro, &QPushButton::clicked, this, [this] { ShowConnectionPage(0); });
    connect(m_connStatus, &QPushButton::clicked, this, [this] { ShowConnectionPage(1); });
}

void DataSourceTab::buildFieldGroup()
{
    m_fieldGroup =
        named(new QGroupBox(kvTr("数据字段设置栏"), this), "fieldGroup", QRect(116, 258, 824, 248));
    setPair(m_fieldIcon, fieldsIcon(), m_fieldGroup, QRect(12, 22, 32, 32), "fieldIcon");

    m_fieldIntro =
        pushButton(kvTr("简介"), m_fieldGroup, "fieldIntroButton", QRect(424, 20, 64, 26));
    m_fieldStatus =
        pushButton(kvTr("状态"), m_fieldGroup, "fieldStatusButton", QRect(494, 20, 64, 26));
    m_fieldPage = pageBrowser(m_fieldGroup, "fieldPage", QRect(424, 52, 388, 186));
    m_fieldStatusPanel = named(new QGroupBox(kvTr("当前数据字段状态"), m_fieldGroup),
                               "fieldStatusPanel", QRect(424, 52, 388, 186));
    const QString statusCaptions[4] = {kvTr("索引字段："), kvTr("主题字段："), kvTr("参考字段："),
                                       kvTr("参考字段：")};
    for (int i = 0; i < 4; ++i) {
        statusCaption(statusCaptions[i], m_fieldStatusPanel, 10, 32 + 36 * i, 74);
        m_fieldStatusBoxes[size_t(i)] =
            displayBox(m_fieldStatusPanel, "", QRect(86, 30 + 36 * i, 292, 26));
        m_fieldStatusBoxes[size_t(i)]->setObjectName(QStringLiteral("fieldStatusBox%1").arg(i));
    }
    m_fieldStatusPanel->hide();

    statusCaption(kvTr("数据字段"), m_fieldGroup, 140, 28, 150);
    statusCaption(kvTr("显示标签"), m_fieldGroup, 300, 28, 112);
    const char* lists[4] = {"indexFieldList", "subjectFieldList", "reference1FieldList",
                            "reference2FieldList"};
    const char* labels[4] = {"indexLabelBox", "subjectLabelBox", "reference1LabelBox",
                             "reference2LabelBox"};
    for (int row = 0; row < 4; ++row) {
        const int y = 54 + 32 * row;
        if (row < 2) {
            statusCaption(row == 0 ? kvTr("索引字段：") : kvTr("主题字段："), m_fieldGroup, 50,
                          y + 2);
        } else {
            auto* check = new QCheckBox(kvTr("参考字段："), m_fieldGroup);
            check->setObjectName(QStringLiteral("reference%1Check").arg(row - 1));
            check->setGeometry(50, y + 2, 88, 22);
            check->setChecked(true);
            m_referenceChecks[size_t(row - 2)] = check;
            connect(check, &QCheckBox::clicked, this, [this, row] { referenceClicked(row - 2); });
        }
        m_fieldLists[size_t(row)] =
            named(new QComboBox(m_fieldGroup), lists[row], QRect(140, y, 150, 26));
        m_labelBoxes[size_t(row)] =
            named(new QLineEdit(m_fieldGroup), labels[row], QRect(300, y, 112, 26));
    }
    m_fieldConfirm =
        pushButton(kvTr("完成"), m_fieldGroup, "fieldConfirmButton", QRect(312, 206, 100, 30));

    connect(m_fieldConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { ConfirmDataFields(); }); });
    connect(m_fieldIntro, &QPushButton::clicked, this, [this] { ShowFieldPage(0); });
    connect(m_fieldStatus, &QPushButton::clicked, this, [this] { ShowFieldPage(1); });
}

// firstControl and lastControl follow the creation order used by the constructor and the build
// methods.
QWidget* DataSourceTab::firstControl() const
{
    return m_connIntro;
}

QWidget* DataSourceTab::lastControl() const
{
    return m_fieldConfirm;
}

bool DataSourceTab::directPanelShown() const
{
    // isHidden reads the panel's own flag. This works even while the tab itself is not on screen,
    // which isVisible would not.
    return !m_directPanel->isHidden();
}

void DataSourceTab::InitConnectionPanel()
{
    m_directPanel->show();
    m_odbcPanel->hide();
    m_directOption->setChecked(true);
    m_odbcOption->setChecked(false);
    // The list is cleared and filled on every call, so repeated set-ups do not duplicate the
    // kinds.
    m_classList->clear();
    // The settings keep the kind's Chinese name whatever the language shown.
    for (const UiText& kind : {kDbaseClass, kAccessClass})
        m_classList->addItem(kind, QString::fromUtf8(kind.source()));
    // Adding the first item to an empty combo box makes it current. Resetting to -1 leaves no
    // class chosen, and the class-dependent checks in eventFilter and browseDatabaseFile rely on
    // that.
    m_classList->setCurrentIndex(-1);
}

void DataSourceTab::ShowDataSourceTab()
{
    ResetDataSourceInputs(0);
    fillBoundFieldLists();
}

void DataSourceTab::ShowImportedBinding()
{
    // Without a roster the tab starts afresh, as a profile without one was
    // always exported again.
    if (settings().rDataBaseConnFlag.isEmpty()) {
        ShowDataSourceTab();
        return;
    }
    // Mode 1 only, and CheckStat is not zeroed here. showReferenceState can then show the imported
    // reference state, where ShowDataSourceTab would reset it.
    ResetDataSourceInputs(1);
    clearFieldInputs();
    showReferenceState();
    fillBoundFieldLists();
}

void DataSourceTab::clearFieldInputs()
{
    for (QComboBox* list : m_fieldLists)
        list->clear();
    for (QLineEdit* box : m_labelBoxes)
        box->clear();
}

void DataSourceTab::showReferenceState()
{
    ApplyReferenceFieldState();
    // A clear bit means a checked box. CheckStat 1 unchecks only the first reference box,
    // CheckStat 3 unchecks both, and 0 checks both.
    const qint16 stat = settings().CheckStat;
    for (size_t row = 0; row < m_referenceChecks.size(); ++row)
        m_referenceChecks[row]->setChecked((stat & (1 << row)) == 0);
}

void DataSourceTab::fillBoundFieldLists()
{
    const AppSettings& s = settings();
    // The lists are filled only while a roster is bound and fieldsChosen reports false. Otherwise
    // they stay as they are.
    if (s.rDataBaseConnFlag.isEmpty() || fieldsChosen(s))
        return;
    // A roster that cannot be read leaves the lists empty, without a word.
    if (const auto columns = boundColumns(s))
        fillFieldLists(*columns);
}

void DataSourceTab::ResetDataSourceInputs(int mode)
{
    // Any mode other than 0, 1 or 2 changes nothing.
    if (mode == 0 || mode == 1) {
        // A change of class index also fires classChanged, which clears the file, tables and
        // credentials again.
        m_classList->setCurrentIndex(-1);
        m_directTables->clear();
        m_odbcTables->clear();
        m_fileBox->clear();
        m_userBox->clear();
        m_passwordBox->clear();
    }
    if (mode == 0 || mode == 2) {
        clearFieldInputs();
        // Zeroing CheckStat makes showReferenceState check both reference boxes and enable both
        // reference rows.
        settings().CheckStat = 0;
        showReferenceState();
    }
}

void DataSourceTab::ClearDataSource()
{
    ResetDataSourceInputs(0);
    // The inputs are reset first, then the binding and data fields are emptied in the settings.
    clearRosterBinding(settings());
}

void DataSourceTab::choosePanel(bool direct, int button)
{
    // Only a chosen signal that reports button 1 switches the panels. Any other value still resets
    // the connection inputs below.
    if (button == 1) {
        // Read before the panels change, because the status panel's visibility decides whether the
        // status view follows the switch.
        const bool statusShown = !m_directStatus->isHidden() || !m_odbcStatus->isHidden();
        m_directPanel->setVisible(direct);
        m_odbcPanel->setVisible(!direct);
        m_directOption->setChecked(direct);
        m_odbcOption->setChecked(!direct);
        // Without a binding, an open status view follows the chosen panel. With a binding, it
        // keeps showing the bound connection's kind.
        if (settings().rDataBaseConnFlag.isEmpty() && statusShown) {
            m_directStatus->setVisible(direct);
            m_odbcStatus->setVisible(!direct);
        }
    }
    ResetDataSourceInputs(1);
}

void DataSourceTab::classChanged()
{
    // The file, its tables and the credentials belong to the class they were
    // chosen for, however the class changed.
    m_directTables->clear();
    m_fileBox->clear();
    m_userBox->clear();
    m_passwordBox->clear();
}

bool DataSourceTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the user-name and password boxes are checked. Every other event takes
    // the normal path.
    if (event->type() != QEvent::KeyPress || (watched != m_userBox && watched != m_passwordBox))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys with no text, such as arrows and modifiers, pass, and so do Tab and Backtab, so focus
    // can still move through the boxes.
    if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    const int cls = m_classList->currentIndex();
    // Returning true swallows the key, so nothing is typed until a class is chosen.
    if (cls < 0) {
        showError(kChooseClassFirst);
        return true;
    }
    // Index 0 is the dBASE class, which takes no user name or password. Every key that would type
    // into these boxes is refused, with that message.
    if (cls == 0) {
        showError(m_classList->currentText() + kNoUserForClass);
        return true;
    }
    return false;
}

void DataSourceTab::browseDatabaseFile()
{
    AppSettings& s = settings();
    QString className;
    try {
        const int cls = m_classList->currentIndex();
        if (cls < 0) {
            showError(kChooseClassFirst);
            return;
        }
        className = m_classList->currentText();
        const QString path =
            dialogs().openFile(databaseFileDialogTitle(className),
                               dialogStartFolder(m_fileBox->text()), databaseFileFilter(cls));
        // An empty path means the dialog was cancelled. The pending connection and the inputs are
        // left unchanged.
        if (path.isEmpty())
            return;
        m_fileBox->setText(QDir::toNativeSeparators(path));
        // For dBASE the connection names the folder, and the only table offered is the chosen file
        // itself. Its tables are not read. For example, C:\data\roll.dbf gives folder C:\data and
        // table roll.
        if (cls == 0) {
            const DbfChoice dbf = splitDbfPath(path);
            s.PendingConnStr = dbaseConnectionString(dbf.folder);
            s.PendingConnFlag = QStringLiteral("D");
            m_directTables->addItem(dbf.table);
            m_directTables->setCurrentIndex(-1);
            showNotice(className + kBrowseConnected);
            return;
        }
        // For Access the connection string carries the file with the current user name and
        // password. The table list is then filled from the file itself, outside the try block.
        s.PendingConnStr = accessConnectionString(QDir::toNativeSeparators(path), m_userBox->text(),
                                                  m_passwordBox->text());
        s.PendingConnFlag = QStringLiteral("M");
    } catch (const Failure&) {
        showPlain(currentFailureDescription());
        return;
    }
    m_directTables->clear();
    const std::optional<QStringList> tables =
        chosenFileTables(s.PendingConnStr, m_fileBox->text(), className);
    // On nullopt the operator has already been told why the file could not be read. The table list
    // stays empty.
    if (!tables)
        return;
    m_directTables->addItems(*tables);
    m_directTables->setCurrentIndex(-1);
    showNotice(className + kBrowseConnected);
}

void DataSourceTab::connectOdbc()
{
    // The button stays disabled while the dialog and the connection run. The scope guard
    // re-enables it on every exit, whether by cancel, error or exception.
    m_odbcConnectButton->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { m_odbcConnectButton->setEnabled(true); });
    DataLinkDialog link(window());
    if (link.exec() != QDialog::Accepted)
        return;
    AppSettings& s = settings();
    // The pending connection is written before it is opened, so it stays pending even when the
    // open below fails.
    s.PendingConnStr = link.connectionString();
    s.PendingConnFlag = QStringLiteral("O");
    m_odbcTables->clear();
    db::Connection connection;
    try {
        connection.open(s.PendingConnStr);
        m_odbcTables->addItems(connection.tables());
        m_odbcTables->setCurrentIndex(-1);
    } catch (const db::DatabaseError&) {
        m_odbcTables->clear();
        ShowDbErrors(connection);
        return;
    }
    showNotice(kOdbcConnected);
}

void DataSourceTab::ConfirmConnection()
{
    ConnectionChoice choice;
    choice.direct = directPanelShown();
    if (choice.direct) {
        // The item data holds the kind's Chinese name, set in InitConnectionPanel, so the binding
        // gets the same value whatever language is displayed.
        choice.className = m_classList->currentData().toString();
        choice.file = m_fileBox->text();
        choice.table = m_directTables->currentText();
    } else {
        choice.table = m_odbcTables->currentText();
    }
    const auto columns = bindRoster(settings(), choice);
    // bindRoster has already cleared the binding and shown the message. ClearDataSource also
    // empties every input of the tab.
    if (!columns) {
        ClearDataSource();
        return;
    }
    fillFieldLists(*columns);
    // The status panel is switched to before the notice and back to the explanation page after it.
    // Then the connection inputs are emptied, while the bound connection stays.
    ShowConnectionPage(1);
    showNotice(kConnectionDone);
    ShowConnectionPage(0);
    ResetDataSourceInputs(1);
}

void DataSourceTab::ShowConnectionPage(int page)
{
    if (page == 0) {
        m_connPage->show();
        m_directStatus->hide();
        m_odbcStatus->hide();
        return;
    }
    const AppSettings& s = settings();
    m_connPage->hide();
    bool direct = true;
    // "O" marks an ODBC binding, and the status view then shows the ODBC panel.
    if (s.rDataBaseConnFlag == QLatin1String("O")) {
        // A password in the connection string is never shown.
        m_statusConnStr->setPlainText(db::maskedConnectionString(s.rDataBaseConnStr));
        m_statusOdbcTable->setText(s.rDataBaseTableName);
        direct = false;
    } else if (s.rDataBaseConnFlag.isEmpty()) {
        for (QLineEdit* box : {m_statusClass, m_statusFile, m_statusTable, m_statusOdbcTable})
            box->clear();
        m_statusConnStr->clear();
        direct = directPanelShown();
    } else {
        // The class is kept under its Chinese name and is translated only for display.
        m_statusClass->setText(kvTr(s.rDataBaseClass));
        m_statusFile->setText(s.rDataBaseFile);
        m_statusTable->setText(s.rDataBaseTableName);
    }
    m_directStatus->setVisible(direct);
    m_odbcStatus->setVisible(!direct);
}

void DataSourceTab::fillFieldLists(const QStringList& columns)
{
    for (QComboBox* list : m_fieldLists) {
        list->clear();
        // All four lists get every column and start with none selected.
        list->addItems(columns);
        list->setCurrentIndex(-1);
    }
}

void DataSourceTab::setReferenceRowEnabled(int row, bool enabled)
{
    m_fieldLists[size_t(2 + row)]->setEnabled(enabled);
    m_labelBoxes[size_t(2 + row)]->setEnabled(enabled);
}

void DataSourceTab::referenceClicked(int row)
{
    setReferenceRowEnabled(row, m_referenceChecks[size_t(row)]->isChecked());
}

void DataSourceTab::ApplyReferenceFieldState()
{
    const qint16 stat = settings().CheckStat;
    // A CheckStat outside 0 to 3 leaves the reference rows as they are.
    if (stat < 0 || stat > 3)
        return;
    // Bit 0 covers the first reference row and bit 1 the second. For example, CheckStat 2 enables
    // row 2 and disables row 3.
    setReferenceRowEnabled(0, (stat & 1) == 0);
    setReferenceRowEnabled(1, (stat & 2) == 0);
}

void DataSourceTab::ReadReferenceFieldState()
{
    settings().CheckStat =
        checkStatFrom(m_referenceChecks[0]->isChecked(), m_referenceChecks[1]->isChecked());
}

void DataSourceTab::ConfirmDataFields()
{
    FieldChoice choice;
    for (size_t row = 0; row < 4; ++row) {
        choice.fields[row] = m_fieldLists[row]->currentText();
        choice.labels[row] = m_labelBoxes[row]->text();
        // isEnabledTo reads the list's own state within the group. Greying the whole tab therefore
        // does not count, and only a reference row switched off by its box does.
        choice.listEnabled[row] = m_fieldLists[row]->isEnabledTo(m_fieldGroup);
    }
    choice.referenceChecked = {m_referenceChecks[0]->isChecked(),
                               m_referenceChecks[1]->isChecked()};
    const FieldConfirmation result = confirmDataFields(settings(), choice);
    // The failing label box is emptied even though the confirmation failed.
    if (result.emptyLabel >= 0)
        m_labelBoxes[size_t(result.emptyLabel)]->clear();
    if (!result.ok)
        return;
    ShowFieldPage(1);
    showNotice(kFieldsDone);
    ShowFieldPage(0);
    ResetDataSourceInputs(2);
}

void DataSourceTab::ShowFieldPage(int page)
{
    if (page == 0) {
        m_fieldPage->show();
        m_fieldStatusPanel->hide();
        return;
    }
    for (QLineEdit* box : m_fieldStatusBoxes)
        box->clear();
    const QList<DataField>& table = settings().DataFieldTable;
    // Only entries that have a following entry are shown, with at most four. A table of five
    // entries fills all four boxes, and a table of three fills the first two.
    for (qsizetype row = 0; row + 1 < table.size() && row < 4; ++row)
        m_fieldStatusBoxes[size_t(row)]->setText(fieldStatusLine(table[row]));
    m_fieldPage->hide();
    m_fieldStatusPanel->show();
}

void DataSourceTab::SetDataSourceTabEnabled(bool enabled)
{
    for (QCheckBox* check : m_referenceChecks)
        check->setEnabled(enabled);
    // Enabling restores the reference rows from CheckStat. Disabling first stores the boxes' state
    // into CheckStat.
    if (enabled)
        ApplyReferenceFieldState();
    else
        ReadReferenceFieldState();

    // The lists and label boxes of the reference rows are left out. Their own enabled state stays
    // under ApplyReferenceFieldState, and disabling the field group greys them anyway.
    QWidget* const widgets[] = {
        m_connGroup,     m_fieldGroup,    m_classList,        m_directTables,      m_odbcTables,
        m_fieldLists[0], m_fieldLists[1], m_odbcAdminButton,  m_odbcConnectButton, m_connIntro,
        m_connStatus,    m_fieldIntro,    m_fieldStatus,      m_connPage,          m_fieldPage,
        m_directStatus,  m_odbcStatus,    m_fieldStatusPanel, m_directOption,      m_odbcOption,
        m_fileBox,       m_userBox,       m_passwordBox,      m_labelBoxes[0],     m_labelBoxes[1],
        m_browseButton,  m_connConfirm,   m_fieldConfirm};
    for (QWidget* w : widgets)
        w->setEnabled(enabled);

    // Each pair holds a coloured and a grey version. Only the one matching the state is visible.
    for (QLabel** pair : {m_sideArt, m_connIcon, m_fieldIcon}) {
        pair[0]->setVisible(enabled);
        pair[1]->setVisible(!enabled);
    }
    // The page's own enabled flag was just set above, so the first working page is loaded when the
    // tab is enabled and the second when it is not.
    m_connPage->setSource(QUrl::fromLocalFile(workingPage(QLatin1String(
        m_connPage->isEnabledTo(m_connGroup) ? "ReadLabel1TTmp.html" : "ReadLabel1FTmp.html"))));
    m_fieldPage->setSource(QUrl::fromLocalFile(workingPage(QLatin1String(
        m_fieldPage->isEnabledTo(m_fieldGroup) ? "ReadLabel2TTmp.html" : "ReadLabel2FTmp.html"))));
}

} // namespace kelvora
