/*
 * Builds the two dialogs that let the operator pick a video source and then a picture size and
 * frame rate for it. In VideoSourceDialog, rows 0 to m_sources.size() − 1 stand for the entries of
 * m_sources, and the single row after them (fileRow) stands for a file. refresh rewrites every
 * row's text and enables OK from choice(), and it runs after each change of selection or file.
 * VideoFormatDialog groups the offered formats by distinct size. It refills the rate box from
 * formatsOfSize whenever the size changes, and choice() reads both boxes' indices against that
 * same grouping.
 */
#include "capture/VideoDialogs.h"

#include "base/Texts.h"
#include "ui/OperatorDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvora {
namespace {

// The box belongs to the dialog and is wired to accept and reject. The caller still has to place
// it in a layout.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(kvTr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(kvTr("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

VideoSourceDialog::VideoSourceDialog(const QList<CameraChoice>& cameras,
                                     const CameraChoice& current, QWidget* parent)
    : QDialog(parent), m_sources(cameras)
{
    setWindowTitle(kvTr("视频源"));
    // The synthetic camera always comes after the detected cameras, so the file row is
    // cameras.size() + 1. For example, with two cameras the rows are 0 and 1 for the cameras, 2
    // for the synthetic camera and 3 for a file.
    m_sources.append(CameraChoice::synthetic());
    // The path is remembered only for a file choice, so the file row can show it and the file
    // dialog can start from its folder.
    if (current.kind == CameraChoice::Kind::File)
        m_file = current.path;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        cameras.isEmpty() ? kvTr("未检测到摄像头。请选择视频源：") : kvTr("请选择视频源："), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    auto* browse = new QPushButton(kvTr("选择文件…"), this);
    layout->addWidget(browse, 0, Qt::AlignLeft);
    auto* buttons = okCancel(this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    // Every row gets an empty item before refresh runs, because refresh writes through
    // m_list->item(i) and needs the items to exist; "<=" also creates the file row.
    for (int i = 0; i <= fileRow(); ++i)
        m_list->addItem(QString());
    refresh();
    int row = fileRow();
    // For a source that is not a file, the last source for which sameSource matches wins. With no
    // match the selection falls back to row 0, which is the first camera, or the synthetic camera
    // when no camera was found.
    if (current.kind != CameraChoice::Kind::File) {
        row = 0;
        for (int i = 0; i < m_sources.size(); ++i) {
            if (m_sources[i].sameSource(current))
                row = i;
        }
    }
    selectEntry(row);

    // This connection is made after the initial selection, so it only keeps the labels and the OK
    // button in step with later changes.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (selectedEntry() == fileRow())
            chooseFile();
    });
    connect(browse, &QPushButton::clicked, this, &VideoSourceDialog::chooseFile);
}

// Synthetic sources get a fixed description. Other sources show their name followed by their path
// in brackets.
void VideoSourceDialog::refresh()
{
    for (int i = 0; i < m_sources.size(); ++i) {
        const CameraChoice& s = m_sources[i];
        m_list->item(i)->setText(s.kind == CameraChoice::Kind::Synthetic
                                     ? s.name + kvTr("（移动彩条，640 × 480）")
                                     : s.name + kvTr("（") + s.path + kvTr("）"));
    }
    m_list->item(fileRow())->setText(m_file.isEmpty() ? kvTr("视频或图片文件（未选择）")
                                                      : kvTr("视频或图片文件：") + m_file);
    // OK stays disabled while choice() is none, for example when the file row is selected without
    // a file or when no row is selected.
    m_ok->setEnabled(choice().kind != CameraChoice::Kind::None);
}

QStringList VideoSourceDialog::entries() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts.append(m_list->item(i)->text());
    return texts;
}

int VideoSourceDialog::selectedEntry() const
{
    return m_list->currentRow();
}

void VideoSourceDialog::selectEntry(int row)
{
    m_list->setCurrentRow(row);
    refresh();
}

void VideoSourceDialog::chooseFile()
{
    const QString path = dialogs().openFile(
        kvTr("选择视频或图片文件"), dialogStartFolder(m_file),
        kvTr("视频或图片文件 (*.avi *.mp4 *.mkv *.webm *.mov *.ogv *.jpg *.jpeg *.png "
             "*.bmp *.gif);;所有文件 (*)"));
    // An empty path means the file dialog was cancelled, so both the file and the selection stay
    // as they were.
    if (path.isEmpty())
        return;
    m_file = path;
    // selectEntry also calls refresh. This matters when the file row was already selected:
    // setCurrentRow on the same row emits no change, yet the row text must show the new path.
    selectEntry(fileRow());
}

CameraChoice VideoSourceDialog::choice() const
{
    const int row = selectedEntry();
    // A row of −1 (nothing selected) fails both tests and falls through to none.
    if (row >= 0 && row < m_sources.size())
        return m_sources[row];
    if (row == fileRow() && !m_file.isEmpty())
        return CameraChoice::file(m_file);
    return CameraChoice::none();
}

VideoFormatDialog::VideoFormatDialog(const QString& sourceName, const QList<CameraFormat>& offered,
                                     const CameraFormat& current, QWidget* parent)
    : QDialog(parent), m_offered(offered)
{
    setWindowTitle(kvTr("视频格式"));
    // Sizes are kept once each, in the order in which they first appear in the offered list.
    for (const CameraFormat& f : m_offered) {
        if (!m_sizes.contains(f.size()))
            m_sizes.append(f.size());
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kvTr("视频源：") + sourceName, this));
    auto* form = new QFormLayout;
    m_sizeBox = new QComboBox(this);
    m_rateBox = new QComboBox(this);
    form->addRow(kvTr("分辨率："), m_sizeBox);
    form->addRow(kvTr("帧率："), m_rateBox);
    layout->addLayout(form);
    // With nothing offered, both boxes stay empty and disabled, and choice() returns an unset
    // CameraFormat.
    if (m_offered.isEmpty()) {
        layout->addWidget(new QLabel(kvTr("此视频源的格式由源本身决定。"), this));
        m_sizeBox->setEnabled(false);
        m_rateBox->setEnabled(false);
    }
    layout->addWidget(okCancel(this));

    for (const QSize size : m_sizes)
        m_sizeBox->addItem(CameraFormat{size.width(), size.height()}.sizeText());
    // If the current size is not offered, indexOf returns −1 and qMax turns it into 0, which
    // selects the first size.
    const int sizeIndex = qMax(0, m_sizes.indexOf(current.size()));
    m_sizeBox->setCurrentIndex(m_sizes.isEmpty() ? -1 : sizeIndex);
    // The rate box is filled explicitly here because currentIndexChanged is connected only further
    // down.
    fillRates();
    const QList<CameraFormat> rates = formatsOfSize(sizeIndex);
    // Only an exact match with the current format moves the rate selection. Otherwise fillRates
    // leaves the first rate selected, and no rate can match when the size fell back to index 0.
    for (int i = 0; i < rates.size(); ++i) {
        if (rates[i] == current)
            m_rateBox->setCurrentIndex(i);
    }
    // Connecting last means the set-up above cannot trigger a refill that would undo the rate just
    // selected.
    connect(m_sizeBox, &QComboBox::currentIndexChanged, this, [this] { fillRates(); });
}

// Formats of the size at the given index, in offered order, which is the order fillRates adds them
// to the rate box. An out-of-range index, including −1, gives an empty list.
QList<CameraFormat> VideoFormatDialog::formatsOfSize(int sizeIndex) const
{
    QList<CameraFormat> formats;
    if (sizeIndex < 0 || sizeIndex >= m_sizes.size())
        return formats;
    for (const CameraFormat& f : m_offered) {
        if (f.size() == m_sizes[sizeIndex])
            formats.append(f);
    }
    return formats;
}

void VideoFormatDialog::fillRates()
{
    m_rateBox->clear();
    for (const CameraFormat& f : formatsOfSize(m_sizeBox->currentIndex()))
        m_rateBox->addItem(f.rateText());
    // The first rate is selected, or −1 when this size, or no size at all, has formats.
    m_rateBox->setCurrentIndex(m_rateBox->count() > 0 ? 0 : -1);
}

QStringList VideoFormatDialog::sizes() const
{
    QStringList texts;
    for (int i = 0; i < m_sizeBox->count(); ++i)
        texts.append(m_sizeBox->itemText(i));
    return texts;
}

QStringList VideoFormatDialog::rates() const
{
    QStringList texts;
    for (int i = 0; i < m_rateBox->count(); ++i)
        texts.append(m_rateBox->itemText(i));
    return texts;
}

void VideoFormatDialog::selectSize(int index)
{
    m_sizeBox->setCurrentIndex(index);
}

void VideoFormatDialog::selectRate(int index)
{
    m_rateBox->setCurrentIndex(index);
}

CameraFormat VideoFormatDialog::choice() const
{
    // The rate index lines up with formatsOfSize for the same size index, because fillRates filled
    // the box from exactly that list.
    const QList<CameraFormat> formats = formatsOfSize(m_sizeBox->currentIndex());
    const int rate = m_rateBox->currentIndex();
    return rate >= 0 && rate < formats.size() ? formats[rate] : CameraFormat{};
}

} // namespace kelvora
