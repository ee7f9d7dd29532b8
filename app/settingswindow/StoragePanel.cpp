/*
 * Builds the storage, print resolution and photo size groups and moves values between their
 * widgets and the shared settings, while StorageSettings checks and stores what is confirmed.
 * initStorage runs once to set the resolution limits and the format lists. showStorage then fills
 * the size display and the column lists before the stored storage settings are shown. The file and
 * database options swap two panels placed at the same spot, and each swap reshows the stored
 * settings, so only "完成" turns typed values into settings. SetPhotoTabEnabled forces file storage
 * while the database kind is unavailable, and storageKindShown reports the kind shown.
 */
#include "settingswindow/StoragePanel.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/Texts.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataSourceBinding.h"
#include "settingswindow/TabParts.h"
#include "ui/FormControls.h"
#include "ui/ModeOption.h"
#include "ui/OperatorDialogs.h"
#include "ui/SpinPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace kelvora {
namespace {

// The button value from ModeOption::chosen that swaps the panels; any other value only refreshes
// them.
constexpr int kLeftButton = 1;
// Inputs start at this x; captions and check boxes take the width before it, less a 4-pixel gap.
constexpr int kInputLeft = 124;
constexpr int kInputWidth = 270;
constexpr int kRowHeight = 24;

// The database panel's picture: the drum on a blue card.
QPixmap databaseCard(QSize size)
{
    // Starts transparent so the corners outside the rounded card stay clear.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    g.setColorAt(1, QColor(0x7f, 0xb8, 0xe8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The half-pixel inset keeps the antialiased edge inside the pixmap.
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // The icon is a square of two thirds of the shorter side, centred: for 96×80 the side is 53,
    // placed at (21, 13).
    const int side = qMin(size.width(), size.height()) * 2 / 3;
    p.drawPixmap((size.width() - side) / 2, (size.height() - side) / 2,
                 databaseIcon().scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return pm;
}

// A list's items carry what is stored as their data where the text shown is
// translated.
QString selectedText(const QComboBox* list)
{
    // No selection gives an empty string, which the confirm checks treat as nothing chosen.
    if (list->currentIndex() < 0)
        return QString();
    const QVariant stored = list->currentData();
    // Format lists carry the untranslated format as data; the column lists are filled by addItems
    // without data, so their shown text is returned.
    return stored.isValid() ? stored.toString() : list->currentText();
}

void showInList(QComboBox* list, const QString& text)
{
    const int byData = list->findData(text);
    // Data is tried first, then the text; when neither is found findText gives -1 and the
    // selection is cleared.
    list->setCurrentIndex(byData >= 0 ? byData : list->findText(text));
}

void fillFormats(QComboBox* list)
{
    list->clear();
    for (const QString& format : kStorageFormats)
        list->addItem(kvTr(format), format);
    // Starts with nothing selected until a stored format is shown.
    list->setCurrentIndex(-1);
}

} // namespace

StoragePanel::StoragePanel(QWidget* parent) : QWidget(parent), m_settings(settings())
{
    setObjectName(QStringLiteral("storagePanel"));
    // The photo size "说明" starts the tab's focus ring.
    buildSizeGroup();
    // Focus order follows creation order, so this group comes after the size group.
    buildStorageGroup();
    buildResolutionGroup();
}

void StoragePanel::buildStorageGroup()
{
    auto* group =
        named(new QGroupBox(kvTr("照片存放设置"), this), "storageGroup", QRect(0, 0, 474, 198));
    // The panels change as the mouse button goes down.
    constexpr auto onPress = ModeOption::ChosenOn::Press;
    m_fileOption = named(new ModeOption(kvTr("储存为文件"), onPress, group), "storageFileOption",
                         QRect(12, 20, 110, 22));
    m_databaseOption = named(new ModeOption(kvTr("储存至数据库"), onPress, group),
                             "storageDatabaseOption", QRect(136, 20, 130, 22));
    // Neither option switches the other off; showKind sets both checks itself, so they stay
    // exclusive.
    m_fileOption->setAutoExclusive(false);
    m_databaseOption->setAutoExclusive(false);
    // Takes effect at once, as the options beside the stamp do.
    m_metadataCheck = named(new QCheckBox(kvTr("照片中写入名单信息"), group), "photoMetadataCheck",
                            QRect(290, 20, 172, 22));
    // Written straight into the settings, outside the "完成" confirmation of the storage group.
    connect(m_metadataCheck, &QCheckBox::clicked, this,
            [](bool on) { settings().Tags.PhotoMetadata = on; });

    buildFilePanel(group);
    buildDatabasePanel(group);
    m_storageConfirm =
        pushButton(kvTr("完成"), group, "storageConfirmButton", QRect(372, 160, 90, 26));

    // Each handler runs inside runGuarded.
    connect(m_fileOption, &ModeOption::chosen, this,
            [this](int b) { runGuarded([&] { chooseKind(false, b); }); });
    connect(m_databaseOption, &ModeOption::chosen, this,
            [this](int b) { runGuarded([&] { chooseKind(true, b); }); });
    connect(m_storageConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { ConfirmStorage(); }); });
}

void StoragePanel::buildFilePanel(QWidget* group)
{
    m_filePanel = named(new QWidget(group), "storageFilePanel", QRect(12, 48, 450, 140));
    // Rows are 28 pixels apart: rows 0 to 4 sit at y 0, 28, 56, 84 and 112.
    const auto row = [](int i) { return i * 28; };
    const QRect box(kInputLeft, 0, kInputWidth, kRowHeight);
    // The "..." buttons start at 398 and end at 432, within the 450-wide panel.
    const QRect dots(kInputLeft + kInputWidth + 4, 0, 34, kRowHeight);
    const QRect check(0, 0, kInputLeft - 4, kRowHeight);

    caption(kvTr("储存文件夹："), m_filePanel, check.translated(0, row(0)));
    m_folderBox = named(new QLineEdit(m_filePanel), "storageFolderBox", box.translated(0, row(0)));
    m_folderButton = pushButton(QStringLiteral("..."), m_filePanel, "storageFolderButton",
                                dots.translated(0, 0));
    caption(kvTr("文件格式："), m_filePanel, check.translated(0, row(1)));
    // 308 wide, so the list ends at 432 in line with the "..." buttons.
    m_formatList = named(new QComboBox(m_filePanel), "storageFormatList",
                         QRect(kInputLeft, row(1), kInputWidth + 38, kRowHeight));

    m_backupCheck = named(new QCheckBox(kvTr("备份文件夹："), m_filePanel), "backupFolderCheck",
                          check.translated(0, row(2)));
    m_backupBox = named(new QLineEdit(m_filePanel), "backupFolderBox", box.translated(0, row(2)));
    m_backupButton = pushButton(QStringLiteral("..."), m_filePanel, "backupFolderButton",
                                dots.translated(0, row(2)));
    // Six characters at most: the boxes need not be wide.
    const QRect namePart(kInputLeft, 0, 100, kRowHeight);
    m_prefixCheck = named(new QCheckBox(kvTr("文件主名前缀："), m_filePanel), "prefixCheck",
                          check.translated(0, row(3)));
    m_prefixBox = named(new QLineEdit(m_filePanel), "prefixBox", namePart.translated(0, row(3)));
    m_suffixCheck = named(new QCheckBox(kvTr("文件主名后缀："), m_filePanel), "suffixCheck",
                          check.translated(0, row(4)));
    m_suffixBox = named(new QLineEdit(m_filePanel), "suffixBox", namePart.translated(0, row(4)));

    // Each check is applied once at build time, leaving its box disabled and empty, and again on
    // every toggle.
    for (QCheckBox* c : {m_backupCheck, m_prefixCheck, m_suffixCheck}) {
        applyCheck(c);
        connect(c, &QCheckBox::toggled, this, [this, c] { applyCheck(c); });
    }
    connect(m_folderButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { chooseFolder(m_folderBox, kStorageFolderTitle); }); });
    connect(m_backupButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { chooseFolder(m_backupBox, kBackupFolderTitle); }); });
}

void StoragePanel::buildDatabasePanel(QWidget* group)
{
    // Same rectangle as the file panel; hidden until showKind picks the database.
    m_databasePanel = named(new QWidget(group), "storageDatabasePanel", QRect(12, 48, 450, 140));
    const char* names[3] = {"photoFieldList", "extensionFieldList", "databaseFormatList"};
    const QString captions[3] = {kvTr("照片储存字段："), kvTr("扩展名储存字段："),
                                 kvTr("文件格式：")};
    QComboBox* lists[3];
    for (int i = 0; i < 3; ++i) {
        caption(captions[i], m_databasePanel, QRect(0, i * 28, kInputLeft - 4, kRowHeight));
        lists[i] = named(new QComboBox(m_databasePanel), names[i],
                         QRect(kInputLeft, i * 28, 200, kRowHeight));
    }
    // The array order fixes which list is which: photo field, extension field, format.
    m_photoFieldList = lists[0];
    m_extensionFieldList = lists[1];
    m_databaseFormatList = lists[2];
    // The pair's first label is the coloured card shown while the database kind is available, the
    // second the grey one.
    setPair(m_databasePicture, databaseCard(QSize(96, 80)), m_databasePanel,
            QRect(kInputLeft + 212, 0, 96, 80), "databasePicture");
    m_databasePanel->hide();
}

void StoragePanel::buildResolutionGroup()
{
    auto* group = named(new QGroupBox(kvTr("照片打印分辨率"), this), "resolutionGroup",
                        QRect(0, 202, 235, 100));
    caption(kvTr("横向打印精度(DPI)"), group, QRect(10, 22, 124, 22));
    m_dpiX = new SpinPair(QStringLiteral("dpiX"), 1, 300, 600, group);
    m_dpiX->setGeometry(138, 22, 70, 22);
    caption(kvTr("纵向打印精度(DPI)"), group, QRect(10, 48, 124, 22));
    m_dpiY = new SpinPair(QStringLiteral("dpiY"), 1, 300, 600, group);
    m_dpiY->setGeometry(138, 48, 70, 22);
    m_resolutionHelp =
        pushButton(kvTr("说明"), group, "resolutionHelpButton", QRect(40, 72, 76, 24));
    m_resolutionConfirm =
        pushButton(kvTr("完成"), group, "resolutionConfirmButton", QRect(132, 72, 76, 24));

    connect(m_resolutionHelp, &QPushButton::clicked, this,
            [] { runGuarded([] { showNotice(kResolutionHelp); }); });
    connect(m_resolutionConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { confirmResolution(); }); });
}

void StoragePanel::buildSizeGroup()
{
    auto* group = named(new QGroupBox(kvTr("照片尺寸显示"), this), "photoSizeGroup",
                        QRect(239, 202, 235, 100));
    caption(kvTr("照片宽度(单位：像素)"), group, QRect(10, 22, 150, 22));
    m_widthBox = displayBox(group, "photoWidthBox", QRect(162, 22, 60, 22));
    caption(kvTr("照片高度(单位：像素)"), group, QRect(10, 48, 150, 22));
    m_heightBox = displayBox(group, "photoHeightBox", QRect(162, 48, 60, 22));
    // The print size at the stored resolution, beside the pixels.
    m_printSize = named(new QLabel(group), "photoPrintSizeLabel", QRect(8, 74, 168, 22));
    m_sizeHelp = pushButton(kvTr("说明"), group, "photoSizeHelpButton", QRect(180, 72, 48, 24));
    connect(m_sizeHelp, &QPushButton::clicked, this,
            [] { runGuarded([] { showNotice(kPhotoSizeHelp); }); });
}

QWidget* StoragePanel::firstControl() const
{
    return m_sizeHelp;
}

void StoragePanel::initStorage()
{
    const AppSettings& s = settings();
    // The limits are set before the values so the stored values are placed against the stored
    // maxima.
    m_dpiX->spin()->setMaximum(s.PhotoWidthDPIMax);
    m_dpiY->spin()->setMaximum(s.PhotoHeightDPIMax);
    m_dpiX->setText(QString::number(s.PhotoWidthDPI));
    m_dpiY->setText(QString::number(s.PhotoHeightDPI));
    fillFormats(m_formatList);
    fillFormats(m_databaseFormatList);
    m_metadataCheck->setChecked(s.Tags.PhotoMetadata);
}

void StoragePanel::showStorage()
{
    showPhotoSize();
    // The lists must be refilled before ShowStorageSettings, because refilling clears their
    // selection and the stored field names are then looked up in them.
    FillPhotoFieldLists();
    ShowStorageSettings(true);
}

void StoragePanel::showPhotoSize()
{
    const AppSettings& s = settings();
    m_widthBox->setText(QString::number(s.ProofreadFrameWidth));
    m_heightBox->setText(QString::number(s.ProofreadFrameHeight));
    // Empty when a stored resolution is zero or less, and the label is then left blank.
    const QString print = m_settings.printSizeText();
    m_printSize->setText(print.isEmpty() ? QString() : kvTr("打印尺寸：") + print);
}

void StoragePanel::FillPhotoFieldLists()
{
    // An unbound or unreadable roster leaves the lists as they are.
    const std::optional<QStringList> columns = boundColumns(settings());
    // Leaves the old columns and selections in place when no column list is returned.
    if (!columns)
        return;
    for (QComboBox* list : {m_photoFieldList, m_extensionFieldList}) {
        list->clear();
        list->addItems(*columns);
        list->setCurrentIndex(-1);
    }
}

void StoragePanel::ShowStorageSettings(bool selectKind)
{
    const AppSettings& s = settings();
    // Only "F" and "D" are handled; any other flag leaves the panels as they are.
    if (s.PhotoSaveFlag == QLatin1String("F")) {
        if (selectKind)
            showKind(false);
        m_folderBox->setText(s.SaveCatalogue());
        showInList(m_formatList, s.SaveFormat());
        // Each optional value is on exactly when it is not empty.
        const std::pair<QCheckBox*, QLineEdit*> optional[] = {{m_backupCheck, m_backupBox},
                                                              {m_prefixCheck, m_prefixBox},
                                                              {m_suffixCheck, m_suffixBox}};
        const QString values[] = {s.SaveCatalogueBackup(), s.SavePrefix(), s.SaveSuffix()};
        for (int i = 0; i < 3; ++i) {
            auto [check, box] = optional[i];
            check->setChecked(!values[i].isEmpty());
            // Called explicitly because toggled is not emitted when the check state does not
            // change; the text is set afterwards because applyCheck clears a box whose check is
            // off.
            applyCheck(check);
            box->setText(values[i]);
        }
        // The other kind's inputs are cleared so nothing stale is confirmed with them.
        for (QComboBox* list : {m_photoFieldList, m_extensionFieldList, m_databaseFormatList})
            list->setCurrentIndex(-1);
    } else if (s.PhotoSaveFlag == QLatin1String("D")) {
        if (selectKind)
            showKind(true);
        // The three stored entries are read back in the order confirmDatabase stores them.
        showInList(m_photoFieldList, s.PhotoSaveData[0]);
        showInList(m_extensionFieldList, s.PhotoSaveData[1]);
        showInList(m_databaseFormatList, s.PhotoSaveData[2]);
        for (QLineEdit* box : {m_folderBox, m_backupBox, m_prefixBox, m_suffixBox})
            box->clear();
        m_formatList->setCurrentIndex(-1);
    }
}

void StoragePanel::showKind(bool database)
{
    // Both options and both panels are set together, so exactly one panel is visible.
    m_fileOption->setChecked(!database);
    m_databaseOption->setChecked(database);
    m_filePanel->setVisible(!database);
    m_databasePanel->setVisible(database);
}

void StoragePanel::chooseKind(bool database, int button)
{
    if (button == kLeftButton) {
        showKind(database);
        // Emitted only for a swap by this button, not for the refresh below.
        emit storageKindShown(database);
    }
    // The panels show what is stored, never an unconfirmed choice.
    ShowStorageSettings(false);
}

void StoragePanel::applyCheck(QCheckBox* check)
{
    // Any check other than backup or prefix maps to the suffix box.
    QLineEdit* box = check == m_backupCheck   ? m_backupBox
                     : check == m_prefixCheck ? m_prefixBox
                                              : m_suffixBox;
    const bool on = check->isChecked();
    box->setEnabled(on);
    // Switching a part off also drops its text.
    if (!on)
        box->clear();
    if (check == m_backupCheck)
        m_backupButton->setEnabled(on);
}

void StoragePanel::chooseFolder(QLineEdit* box, const QString& title)
{
    // A cancelled dialog gives an empty string and leaves the box unchanged.
    const QString chosen = dialogs().folder(title, dialogStartFolder(box->text()));
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

void StoragePanel::ConfirmStorage()
{
    // None when neither option is checked, which StorageSettings refuses with a message.
    const StorageKind kind = m_fileOption->isChecked()       ? StorageKind::Files
                             : m_databaseOption->isChecked() ? StorageKind::Database
                                                             : StorageKind::None;
    const FileStorageInput files{m_folderBox->text(),        selectedText(m_formatList),
                                 m_backupCheck->isChecked(), m_backupBox->text(),
                                 m_prefixCheck->isChecked(), m_prefixBox->text(),
                                 m_suffixCheck->isChecked(), m_suffixBox->text()};
    const DatabaseStorageInput database{
        m_databaseOption->isEnabled(), selectedText(m_photoFieldList),
        selectedText(m_extensionFieldList), selectedText(m_databaseFormatList)};
    switch (m_settings.ConfirmStorage(kind, files, database)) {
    case StorageOutcome::PrefixRefused:
        // A refused prefix or suffix is emptied and focused so it can be typed again; other
        // refusals keep every input.
        m_prefixBox->clear();
        m_prefixBox->setFocus();
        break;
    case StorageOutcome::SuffixRefused:
        m_suffixBox->clear();
        m_suffixBox->setFocus();
        break;
    case StorageOutcome::Stored:
    case StorageOutcome::Refused:
        break;
    }
}

void StoragePanel::confirmResolution()
{
    // The photo size group is refreshed only after the resolution is stored, since its print size
    // depends on it.
    if (m_settings.confirmResolution(m_dpiX->text(), m_dpiY->text()))
        showPhotoSize();
}

void StoragePanel::SetPhotoTabEnabled(bool enabled)
{
    // The panel takes its captions and lists with it.
    m_databaseOption->setEnabled(enabled);
    m_databasePanel->setEnabled(enabled);
    // The coloured card shows while enabled, the grey one while disabled.
    m_databasePicture[0]->setVisible(enabled);
    m_databasePicture[1]->setVisible(!enabled);
    if (!enabled) {
        // The file kind is stored directly, without "完成", and its stored settings are shown.
        settings().PhotoSaveFlag = QStringLiteral("F");
        showKind(false);
        ShowStorageSettings(false);
    }
    // The export's name group follows the stored kind.
    emit storageKindShown(settings().PhotoSaveFlag == QLatin1String("D"));
}

} // namespace kelvora
