/*
 * Lays out the photo tab from the storage, stamp and export panels, and adds the backdrop,
 * keep-originals, recut and print-sheet controls in the stamp panel's spare corner. The backdrop
 * and keep-originals controls write the settings directly when the operator uses them. Recutting
 * and printing both run through ExportPanel::runLong, sharing its progress bar and running() flag
 * with the export, and keep the three action buttons disabled while they run. ShowPhotoTab and
 * SetPhotoTabEnabled both end by refreshing the export panel.
 */
#include "settingswindow/PhotoTab.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/Texts.h"
#include "capture/CapturePipeline.h"
#include "capture/KeptOriginals.h"
#include "datasource/HistoryLog.h"
#include "export/PrintSheet.h"
#include "settings/AppSettings.h"
#include "settingswindow/ExportPanel.h"
#include "settingswindow/PrintSheetDialog.h"
#include "settingswindow/StampPanel.h"
#include "settingswindow/StoragePanel.h"
#include "ui/FormControls.h"
#include "ui/OperatorDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

#include <optional>

namespace kelvora {
namespace {

const UiText kStorageNotSet{KV_T("请确认照片存放设置是否正确。")};
const UiText kNoOriginals{KV_T("没有保留的原始照片，无法重新裁切。")};
const UiText kSheetSaved{KV_T("相片排版已保存为PDF文件。")};
const UiText kSheetCancelled{KV_T("相片排版已取消，未保存也未打印。")};

// The tab's long actions open questions on the way: while one runs, its
// buttons are disabled so that nothing else starts underneath.
class ButtonsHeld
{
public:
    explicit ButtonsHeld(std::initializer_list<QPushButton*> buttons)
    {
        // Only buttons enabled on entry are remembered, so the destructor re-enables just those; a
        // button that was already disabled stays disabled afterwards.
        for (QPushButton* b : buttons) {
            if (b->isEnabled())
                m_held << b;
            b->setEnabled(false);
        }
    }
    ~ButtonsHeld()
    {
        for (QPushButton* b : m_held)
            b->setEnabled(true);
    }
    ButtonsHeld(const ButtonsHeld&) = delete;
    ButtonsHeld& operator=(const ButtonsHeld&) = delete;

private:
    QList<QPushButton*> m_held;
};

// The backdrop choices in the order of their numbers.
const UiText kBackdropNames[] = {UiText(KV_T("保持原样")), UiText(KV_T("白底")),
                                 UiText(KV_T("蓝底")), UiText(KV_T("红底"))};

QString recutQuestion(const AppSettings& s, qsizetype count)
{
    // Index 0 keeps the original backdrop and adds nothing to the question. Indexes 1 to 3 append
    // a comma and that backdrop's name, and any other value is left out.
    const int backdrop = s.Backdrop.PhotoBackdrop;
    const QString onBackdrop = backdrop > 0 && backdrop < int(std::size(kBackdropNames))
                                   ? kvTr("，") + kBackdropNames[backdrop].text()
                                   : QString();
    return kvTr("将按当前设置（%1×%2像素，%3×%4DPI%5）重新裁切已保留的%6张原始照片，"
                "并储存到原来的位置。是否继续？")
        .arg(s.ProofreadFrameWidth)
        .arg(s.ProofreadFrameHeight)
        .arg(s.PhotoWidthDPI)
        .arg(s.PhotoHeightDPI)
        .arg(onBackdrop)
        .arg(count);
}

QString recutSummary(const RecutOutcome& o, int notCut)
{
    QString summary = kvTr("重新裁切完成：成功储存%1张，未储存%2张，无法读取%3张。")
                          .arg(o.stored)
                          .arg(o.failed)
                          .arg(o.unreadable);
    // The backdrop sentence is added only when its count is nonzero.
    if (o.backdropKept > 0)
        summary += kvTr("其中%1张的背景无法可靠替换，保持原样。").arg(o.backdropKept);
    // Originals passed over, each reason in the operator's words.
    QStringList passed;
    const auto add = [&passed](int count, const char* why) {
        if (count > 0)
            passed << kvTr(why).arg(count);
    };
    add(o.otherRoster, KV_T("%1张属于其他名单"));
    add(o.otherPerson, KV_T("%1张的记录现已属于他人"));
    add(o.newerPhoto, KV_T("%1张已有更新的照片"));
    add(o.otherFolder, KV_T("%1张指向的文件夹不是当前的照片或备份文件夹"));
    if (!passed.isEmpty()) {
        // The stated total is the sum of the four passed-over counts, followed by each nonzero
        // count; a zero count adds nothing.
        summary += kvTr("另有%1张未重新裁切：")
                       .arg(o.otherRoster + o.otherPerson + o.newerPhoto + o.otherFolder) +
                   passed.join(kvTr("，")) + kvTr("。");
    }
    // notCut is the number of originals the run had not reached when it stopped.
    if (notCut > 0)
        summary += kvTr("已取消，其余%1张原始照片未重新裁切。").arg(notCut);
    // Each extra reason from the outcome goes on its own line, after a '\r'.
    for (const QString& reason : o.reasons)
        summary += QLatin1Char('\r') + reason;
    return summary;
}

} // namespace

PhotoTab::PhotoTab(QWidget* parent)
    : QWidget(parent), m_storage(new StoragePanel(this)), m_stamp(new StampPanel(this)),
      m_export(new ExportPanel(this))
{
    m_storage->setGeometry(0, 0, 474, 304);
    m_stamp->setGeometry(480, 0, 474, 508);
    m_export->move(0, 308);
    // The backdrop, the originals and the sheets take the free corner beside
    // the stamp preview.
    QWidget* corner = m_stamp->spareCorner();
    // The corner controls are parented to the stamp panel's corner widget, so their positions are
    // relative to that widget.
    m_backdrop = named(new QComboBox(corner), "backdropCombo", QRect(0, 0, 108, 22));
    for (const UiText& name : kBackdropNames)
        m_backdrop->addItem(name);
    m_backdrop->setToolTip(kvTr("照片背景"));
    m_backdrop->setAccessibleName(kvTr("照片背景"));
    m_keepOriginals = named(new QCheckBox(kvTr("保留原始照片"), corner), "keepOriginalsCheck",
                            QRect(0, 24, 110, 20));
    m_recut = pushButton(kvTr("重新裁切"), corner, "recutButton", QRect(0, 46, 108, 24));
    m_print = pushButton(kvTr("打印相片排版"), corner, "printSheetButton", QRect(0, 70, 108, 24));
    // In the focus ring they follow the stamp; "导出" stays the ring's end.
    setTabOrder(m_stamp->lastControl(), m_backdrop);
    setTabOrder(m_backdrop, m_keepOriginals);
    setTabOrder(m_keepOriginals, m_recut);
    setTabOrder(m_recut, m_print);
    // The storage panel reports whether photos come from the database, which opens or closes the
    // export name group.
    connect(m_storage, &StoragePanel::storageKindShown, this,
            [this](bool fromDatabase) { SetExportNamePanel(fromDatabase); });
    // activated is raised only by the operator and not by setCurrentIndex in InitPhotoTab, so
    // loading the tab never writes the setting back.
    connect(m_backdrop, &QComboBox::activated, this,
            [](int index) { settings().Backdrop.PhotoBackdrop = qint16(index); });
    // clicked, unlike toggled, is not raised by setChecked, so only the operator's click stores
    // the choice.
    connect(m_keepOriginals, &QCheckBox::clicked, this,
            [](bool on) { settings().Archive.KeepOriginals = on; });
    connect(m_recut, &QPushButton::clicked, this, [this] { recutOriginals(); });
    connect(m_print, &QPushButton::clicked, this, [this] { printSheets(); });
}

void PhotoTab::InitPhotoTab()
{
    m_storage->initStorage();
    m_stamp->initStamp();
    m_export->initExport();
    const int backdrop = settings().Backdrop.PhotoBackdrop;
    // An out-of-range stored backdrop shows the first choice without changing the setting.
    m_backdrop->setCurrentIndex(backdrop >= 0 && backdrop < m_backdrop->count() ? backdrop : 0);
    m_keepOriginals->setChecked(settings().Archive.KeepOriginals);
}

void PhotoTab::ShowPhotoTab()
{
    m_stamp->showFrameLimits();
    m_storage->showStorage();
    m_export->refreshExport();
}

void PhotoTab::SetPhotoTabEnabled(bool enabled)
{
    m_storage->SetPhotoTabEnabled(enabled);
    // The export panel is refreshed after the storage change so that its name group follows the
    // storage kind.
    m_export->refreshExport();
}

void PhotoTab::ShowStampSettings()
{
    m_stamp->ShowStampSettings();
}

void PhotoTab::SetExportNamePanel(bool fromDatabase)
{
    m_export->SetExportNamePanel(fromDatabase);
}

void PhotoTab::recutOriginals()
{
    // Nothing starts while another long action holds the export panel.
    if (m_export->running())
        return;
    // The buttons stay disabled through the question and the run. emptyBar resets the shared bar
    // on every way out of this function.
    const ButtonsHeld held({m_recut, m_print, m_export->exportButton()});
    QProgressBar* bar = m_export->progressBar();
    const auto emptyBar = qScopeGuard([bar] { bar->setValue(0); });
    runGuarded([&] {
        const AppSettings& s = settings();
        // Without EndSaveFlag the error is shown and nothing else happens.
        if (!s.EndSaveFlag) {
            showError(kStorageNotSet);
            return;
        }
        const qsizetype count = keptOriginals().size();
        if (count == 0) {
            showNotice(kNoOriginals);
            return;
        }
        if (!askYesNo(MsgIcon::Question, kNoticeTitle, recutQuestion(s, count)))
            return;
        RecutOutcome outcome;
        int done = 0;
        int total = 0;
        m_export->runLong(
            [&](LongRun& run) {
                // The history log is created and destroyed on the worker thread, inside the work.
                db::HistoryLog history;
                outcome = kelvora::recutOriginals(
                    s, history,
                    [&](int d, int t) {
                        done = d;
                        total = t;
                        // Example: 3 of 8 done gives 300 / 8 = 37. qMax keeps a total of 0 from
                        // dividing by zero.
                        run.progress(100 * d / qMax(1, t));
                    },
                    [&] { return run.cancelled(); });
            },
            true);
        // total - done counts what cancelling left: stopping after 5 of 8 gives 3, and equal
        // counts, including never reported ones, give 0.
        showNotice(recutSummary(outcome, total - done));
    });
}

void PhotoTab::printSheets()
{
    if (m_export->running())
        return;
    const ButtonsHeld held({m_recut, m_print, m_export->exportButton()});
    QProgressBar* bar = m_export->progressBar();
    const auto emptyBar = qScopeGuard([bar] { bar->setValue(0); });
    runGuarded([&] {
        const AppSettings& s = settings();
        PrintSheetDialog dialog(s.chosenDataFields(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        SheetChoice choice = dialog.choice();
        // With no data fields chosen, one person's photo is taken from a file the operator picks,
        // and an empty choice ends the action.
        if (choice.onePerson && s.chosenDataFields().isEmpty()) {
            choice.personFile =
                dialogs().openFile(kvTr("请选择照片"), dialogStartFolder(s.SaveCatalogue()),
                                   kvTr("照片文件(*.jpg *.gif *.bmp)"));
            if (choice.personFile.isEmpty())
                return;
        }
        // One person's sheet is one photo, repeated: it is checked before
        // anything is asked. A class is read photo by photo while painting.
        QList<SheetPhoto> photos;
        if (choice.onePerson) {
            photos = photosForSheet(s, choice);
            if (photos.isEmpty())
                return;
        }
        const bool toPdf = dialog.output() == PrintSheetDialog::Output::Pdf;
        QString path;
        // The printer is built only when printing, at high resolution and full page, and it lives
        // in this scope so the worker can use it.
        std::optional<QPrinter> printer;
        if (toPdf) {
            path = dialogs().saveFile(kvTr("保存为PDF"), dialogStartFolder(s.OutputCatalogue),
                                      kvTr("PDF 文件(*.pdf)"));
            if (path.isEmpty())
                return;
        } else {
            printer.emplace(QPrinter::HighResolution);
            printer->setFullPage(true);
            // A false return from the print dialog ends the action before anything runs.
            if (!dialogs().print(*printer))
                return;
        }
        // end stays Painted for the one-person sheet, because those calls return no end state.
        SheetEnd end = SheetEnd::Painted;
        m_export->runLong(
            [&](LongRun& run) {
                const auto progress = [&](qsizetype done, qsizetype total) {
                    run.progress(int(100 * done / qMax<qsizetype>(1, total)));
                };
                const auto cancelled = [&] { return run.cancelled(); };
                // A non-empty photos list means the one-person path. The class paths read their
                // photos themselves, report progress and can be cancelled.
                if (!photos.isEmpty()) {
                    const PrintSheet sheet(choice.paper);
                    if (toPdf)
                        sheet.writePdf(path, photos);
                    else
                        sheet.paint(*printer, photos);
                } else if (toPdf) {
                    end = writeClassPdf(s, choice, path, progress, cancelled);
                } else {
                    SheetPainter painter(choice.paper, *printer);
                    // Nothing reaches the printer unless every photo is on it.
                    auto discard = qScopeGuard([&] { printer->abort(); });
                    end = paintClassSheets(s, choice, painter, progress, cancelled);
                    // Only a fully painted class dismisses the abort and finishes the painter. A
                    // cancel or any other end aborts the print job.
                    if (end == SheetEnd::Painted) {
                        discard.dismiss();
                        painter.finish();
                    }
                }
            },
            true);
        // A printed sheet shows no message, and each of the other ends shows its own.
        switch (end) {
        case SheetEnd::Painted:
            if (toPdf)
                showNotice(kSheetSaved);
            break;
        case SheetEnd::Cancelled:
            showNotice(kSheetCancelled);
            break;
        case SheetEnd::NoPhotos:
            showError(kNoSheetPhotos);
            break;
        case SheetEnd::TooLarge:
            showError(kPhotoTooLarge);
            break;
        }
    });
}

QWidget* PhotoTab::firstControl() const
{
    return m_storage->firstControl();
}

QWidget* PhotoTab::lastControl() const
{
    // The export button closes the focus ring, matching the tab order set in the constructor.
    return m_export->exportButton();
}

} // namespace kelvora
