#pragma once

#include "settingswindow/DataLink.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kelvora {

// The data-link dialog: choose an ODBC data source or driver, fill in the
// connection's parameters, test it, and take the connection string.
class DataLinkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DataLinkDialog(QWidget* parent = nullptr);

    // The string built from the current choice (valid after acceptance).
    QString connectionString() const;
    // The current choice, or nothing when no target is selected.
    const LinkTarget* currentTarget() const;

    void accept() override;

private:
    void targetChanged();
    void browse();
    void testConnection();
    void refreshPreview();
    // Shows the reason the choice cannot be used yet; false then.
    bool choiceComplete();
    LinkParameters parameters() const;

    QList<LinkTarget> m_targets;
    QListWidget* m_list;
    QWidget* m_filePanel;
    QWidget* m_serverPanel;
    QWidget* m_userPanel;
    QLineEdit* m_file;
    QLineEdit* m_server;
    QLineEdit* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPlainTextEdit* m_preview;
};

} // namespace kelvora
