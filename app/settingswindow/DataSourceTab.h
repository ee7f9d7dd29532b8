#pragma once

#include <QComboBox>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace kelvora {

class ModeOption;

// A list that says when it is about to drop down.
class DropList : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToDrop();
};

// The tab "数据源设置": the connection group above (the roster database and
// table) and the data-field group below (index, subject and reference fields
// with their labels), each with its explanation page and status panel.
class DataSourceTab : public QWidget
{
    Q_OBJECT
public:
    explicit DataSourceTab(QWidget* parent = nullptr);

    // First set-up, once per opening of the settings window.
    void InitConnectionPanel();
    // Every time the tab is selected.
    void ShowDataSourceTab();
    // After an import: the inputs emptied and the field lists filled as on
    // selecting the tab, but the reference fields as the profile has them.
    void ShowImportedBinding();
    // 0 everything, 1 the connection inputs, 2 the data-field inputs.
    void ResetDataSourceInputs(int mode);
    void ClearDataSource();
    void ConfirmConnection();
    // 0 the explanation page, 1 the status panel.
    void ShowConnectionPage(int page);
    void ConfirmDataFields();
    void ShowFieldPage(int page);
    void ApplyReferenceFieldState();
    void ReadReferenceFieldState();
    // False in direct-naming mode: the tab greys out.
    void SetDataSourceTabEnabled(bool enabled);

    // Ends of the tab's keyboard focus ring.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildConnectionGroup();
    void buildFieldGroup();
    void choosePanel(bool direct, int button);
    void classChanged();
    void browseDatabaseFile();
    void connectOdbc();
    void referenceClicked(int row);
    void fillFieldLists(const QStringList& columns);
    void fillBoundFieldLists();
    void clearFieldInputs();
    // The reference rows and boxes as CheckStat has them.
    void showReferenceState();
    bool directPanelShown() const;
    void setReferenceRowEnabled(int row, bool enabled);

    QLabel* m_sideArt[2]; // coloured, grey

    QGroupBox* m_connGroup;
    QLabel* m_connIcon[2];
    ModeOption* m_directOption;
    ModeOption* m_odbcOption;
    QWidget* m_directPanel;
    DropList* m_classList;
    QLineEdit* m_userBox;
    QLineEdit* m_passwordBox;
    QLineEdit* m_fileBox;
    QPushButton* m_browseButton;
    QComboBox* m_directTables;
    QWidget* m_odbcPanel;
    QPushButton* m_odbcAdminButton;
    QPushButton* m_odbcConnectButton;
    QComboBox* m_odbcTables;
    QPushButton* m_connConfirm;
    QPushButton* m_connIntro;
    QPushButton* m_connStatus;
    QTextBrowser* m_connPage;
    QGroupBox* m_directStatus;
    QLineEdit* m_statusClass;
    QLineEdit* m_statusFile;
    QLineEdit* m_statusTable;
    QGroupBox* m_odbcStatus;
    QPlainTextEdit* m_statusConnStr;
    QLineEdit* m_statusOdbcTable;

    QGroupBox* m_fieldGroup;
    QLabel* m_fieldIcon[2];
    std::array<QComboBox*, 4> m_fieldLists{};
    std::array<QLineEdit*, 4> m_labelBoxes{};
    std::array<QCheckBox*, 2> m_referenceChecks{};
    QPushButton* m_fieldConfirm;
    QPushButton* m_fieldIntro;
    QPushButton* m_fieldStatus;
    QTextBrowser* m_fieldPage;
    QGroupBox* m_fieldStatusPanel;
    std::array<QLineEdit*, 4> m_fieldStatusBoxes{};
};

} // namespace kelvora
