#pragma once

#include "settingswindow/StorageSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora {

class ModeOption;
class SpinPair;

// The left part of the tab "照片管理": "照片存放设置", "照片打印分辨率" and
// "照片尺寸显示".
class StoragePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StoragePanel(QWidget* parent = nullptr);

    // The tab's first set-up: resolution limits and values, the format lists.
    void initStorage();
    // Each selection of the tab: photo size, field lists, stored settings.
    void showStorage();
    void SetPhotoTabEnabled(bool enabled);

    // The panels show the stored storage settings; with selectKind the
    // stored kind is also selected.
    void ShowStorageSettings(bool selectKind);
    // The two column lists of the database panel from the bound roster.
    void FillPhotoFieldLists();
    void ConfirmStorage();

    QWidget* firstControl() const;

signals:
    // A storage kind was chosen or forced: true for the database.
    void storageKindShown(bool fromDatabase);

private:
    void buildStorageGroup();
    void buildFilePanel(QWidget* group);
    void buildDatabasePanel(QWidget* group);
    void buildResolutionGroup();
    void buildSizeGroup();
    void showKind(bool database);
    void chooseKind(bool database, int button);
    void applyCheck(QCheckBox* check);
    void chooseFolder(QLineEdit* box, const QString& title);
    void confirmResolution();
    void showPhotoSize();

    ModeOption* m_fileOption;
    ModeOption* m_databaseOption;

    QWidget* m_filePanel;
    QLineEdit* m_folderBox;
    QPushButton* m_folderButton;
    QComboBox* m_formatList;
    QCheckBox* m_metadataCheck;
    QCheckBox* m_backupCheck;
    QLineEdit* m_backupBox;
    QPushButton* m_backupButton;
    QCheckBox* m_prefixCheck;
    QLineEdit* m_prefixBox;
    QCheckBox* m_suffixCheck;
    QLineEdit* m_suffixBox;

    QWidget* m_databasePanel;
    QComboBox* m_photoFieldList;
    QComboBox* m_extensionFieldList;
    QComboBox* m_databaseFormatList;
    QLabel* m_databasePicture[2]; // coloured, grey

    QPushButton* m_storageConfirm;

    SpinPair* m_dpiX;
    SpinPair* m_dpiY;
    QPushButton* m_resolutionHelp;
    QPushButton* m_resolutionConfirm;

    QLineEdit* m_widthBox;
    QLineEdit* m_heightBox;
    QLabel* m_printSize;
    QPushButton* m_sizeHelp;

    StorageSettings m_settings;
};

} // namespace kelvora
