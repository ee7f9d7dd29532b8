/*
 * Shows the link targets in a list, keeps the parameter panels matched to the selected target's
 * kind, and previews the connection string that would be built. The list rows are filled in the
 * order of m_targets, and currentTarget maps the current row back to that list by index, so the
 * two must stay in step. Every edit and every change of row rebuilds the preview. Browsing and
 * testing run through runGuarded, and OK closes the dialog only once choiceComplete passes.
 */
#include "settingswindow/DataLinkDialog.h"

#include "base/Texts.h"
#include "settingswindow/DataSourceBinding.h"

#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/RunSql.h"
#include "ui/OperatorDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvora {
namespace {

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Auto-default is turned off so that pressing Enter in a line edit does not press whichever
    // button last had focus; OK is made the default below.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// m_targets is read once here, so the list does not pick up drivers or data sources registered
// while the dialog is open.
DataLinkDialog::DataLinkDialog(QWidget* parent) : QDialog(parent), m_targets(linkTargets())
{
    setObjectName(QStringLiteral("DataLinkDialog"));
    setWindowTitle(kvTr("数据链接属性"));
    setModal(true);
    resize(640, 460);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kvTr("请选择要连接的数据源或驱动程序："), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("linkTargetList"));
    for (const LinkTarget& t : m_targets)
        m_list->addItem(linkCaption(t));
    layout->addWidget(m_list, 1);

    m_filePanel = new QWidget(this);
    {
        auto* row = new QHBoxLayout(m_filePanel);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(kvTr("数据库文件："), m_filePanel));
        m_file = lineEdit("linkFileBox", m_filePanel);
        row->addWidget(m_file, 1);
        auto* browseButton = button("linkBrowseButton", QStringLiteral("..."), m_filePanel);
        browseButton->setFixedWidth(32);
        row->addWidget(browseButton);
        connect(browseButton, &QPushButton::clicked, this,
                [this] { runGuarded([&] { browse(); }); });
    }
    layout->addWidget(m_filePanel);

    m_serverPanel = new QWidget(this);
    {
        auto* form = new QFormLayout(m_serverPanel);
        form->setContentsMargins(0, 0, 0, 0);
        m_server = lineEdit("linkServerBox", m_serverPanel);
        m_port = lineEdit("linkPortBox", m_serverPanel);
        m_database = lineEdit("linkDatabaseBox", m_serverPanel);
        form->addRow(kvTr("服务器："), m_server);
        form->addRow(kvTr("端口："), m_port);
        form->addRow(kvTr("数据库："), m_database);
    }
    layout->addWidget(m_serverPanel);

    m_userPanel = new QWidget(this);
    {
        auto* form = new QFormLayout(m_userPanel);
        form->setContentsMargins(0, 0, 0, 0);
        m_user = lineEdit("linkUserBox", m_userPanel);
        m_password = lineEdit("linkPasswordBox", m_userPanel);
        // The password box hides what is typed, just as the preview masks it.
        m_password->setEchoMode(QLineEdit::Password);
        form->addRow(kvTr("用户名："), m_user);
        form->addRow(kvTr("密码："), m_password);
    }
    layout->addWidget(m_userPanel);

    layout->addWidget(new QLabel(kvTr("连接字符串："), this));
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("linkPreviewBox"));
    m_preview->setReadOnly(true);
    m_preview->setFixedHeight(54);
    layout->addWidget(m_preview);

    auto* buttons = new QHBoxLayout;
    auto* test = button("linkTestButton", kvTr("测试连接"), this);
    auto* ok = button("linkOkButton", kvTr("确定"), this);
    ok->setDefault(true);
    auto* cancel = button("linkCancelButton", kvTr("取消"), this);
    buttons->addWidget(test);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(test, &QPushButton::clicked, this, [this] { runGuarded([&] { testConnection(); }); });
    connect(ok, &QPushButton::clicked, this, &DataLinkDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DataLinkDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &DataLinkDialog::targetChanged);
    for (QLineEdit* e : {m_file, m_server, m_port, m_database, m_user, m_password})
        connect(e, &QLineEdit::textChanged, this, &DataLinkDialog::refreshPreview);
    // Start from the first entry, so that OK alone binds something.
    m_list->setCurrentRow(m_targets.isEmpty() ? -1 : 0);
    // setCurrentRow sends currentRowChanged only when the row actually changes, so this direct
    // call sets the panels and preview even for an empty list, where the row stays at -1.
    targetChanged();
}

const LinkTarget* DataLinkDialog::currentTarget() const
{
    const int row = m_list->currentRow();
    // Any row outside m_targets, including -1 for no selection, gives nullptr.
    return row >= 0 && row < m_targets.size() ? &m_targets[row] : nullptr;
}

LinkParameters DataLinkDialog::parameters() const
{
    // Only the file name is trimmed here. Server, port, database and user are trimmed by
    // linkConnectionString, and the password is passed on as typed.
    return {m_file->text().trimmed(), m_server->text(), m_port->text(),
            m_database->text(),       m_user->text(),   m_password->text()};
}

QString DataLinkDialog::connectionString() const
{
    const LinkTarget* t = currentTarget();
    // With no target selected the string is empty.
    return t ? linkConnectionString(*t, parameters()) : QString();
}

void DataLinkDialog::targetChanged()
{
    const LinkTarget* t = currentTarget();
    // With no target the kind is only a placeholder: every panel stays hidden, because each
    // visibility test also requires t.
    const LinkKind kind = t ? t->kind : LinkKind::DataSource;
    m_filePanel->setVisible(t && kind == LinkKind::FileDriver);
    m_serverPanel->setVisible(t && kind == LinkKind::ServerDriver);
    // The user panel shows for data sources and server drivers, but not for file drivers.
    m_userPanel->setVisible(t && kind != LinkKind::FileDriver);
    refreshPreview();
}

void DataLinkDialog::refreshPreview()
{
    // The password never shows in the clear.
    m_preview->setPlainText(db::maskedConnectionString(connectionString()));
}

void DataLinkDialog::browse()
{
    const LinkTarget* t = currentTarget();
    // Does nothing unless a file driver is selected.
    if (!t || t->kind != LinkKind::FileDriver)
        return;
    // The station's own rosters lie in its data folder.
    const QString start =
        dialogStartFolder(m_file->text(), StationFolder::file(QStringLiteral("data")));
    const QString chosen = dialogs().openFile(kvTr("请选择数据库文件"), start, t->fileFilter);
    // A cancelled file dialog leaves the file box as it was.
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    // Said now, while another file can still be chosen.
    const QString kind =
        t->fileKey == QLatin1String("Database") ? kvTr("SQLite数据库") : kAccessClass;
    // setText has already put the chosen file into m_file, so the connection string holds the new
    // file. The returned table list is not used here; the call matters for the error it shows when
    // the file cannot be opened.
    chosenFileTables(connectionString(), chosen, kind);
}

bool DataLinkDialog::choiceComplete()
{
    const LinkTarget* t = currentTarget();
    if (!t) {
        showError(kvTr("请选择数据源或驱动程序。"));
        return false;
    }
    if (t->kind == LinkKind::FileDriver && m_file->text().trimmed().isEmpty()) {
        showError(kvTr("请选择数据库文件。"));
        return false;
    }
    return true;
}

void DataLinkDialog::testConnection()
{
    // An incomplete choice shows its reason and nothing is opened.
    if (!choiceComplete())
        return;
    db::Connection connection;
    try {
        connection.open(connectionString());
        // Listing the tables checks more than opening does; a DatabaseError from either step shows
        // the source's errors instead of the success notice.
        connection.tables();
    } catch (const db::DatabaseError& e) {
        ShowDbErrors(e.errors());
        return;
    }
    showNotice(kvTr("测试连接成功。"));
}

void DataLinkDialog::accept()
{
    // Without a complete choice the dialog stays open, so after acceptance a target is selected.
    if (choiceComplete())
        QDialog::accept();
}

} // namespace kelvora
