#include "fChildCatch.h"

#include "AppSettings.h"
#include "ChildPlacement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

#include <snapwell/Snapwell.h>

namespace kelvora {

fChildCatch::fChildCatch(QWidget* console)
    : QWidget(console, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fChildCatch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tarnivel系统(捕捉拍照窗口)"));
    // Glued to the console while they touch.
    if (auto* snap = console ? console->findChild<cSnapwell*>() : nullptr)
        snap->AddWindow(this, console);
    placeBesideConsole(this, console);

    auto* outer = new QGroupBox(this);
    outer->setGeometry(20, 35, 960, 550);
    auto* video = new QGroupBox(outer);
    video->setGeometry(8, 12, 665, 533);
    auto* area = new QWidget(video);
    area->setObjectName(QStringLiteral("videoArea"));
    area->setGeometry(9, 16, 650, 490);
    area->setAutoFillBackground(true);
    QPalette p = area->palette();
    p.setColor(QPalette::Window, QColor(88, 88, 88));
    area->setPalette(p);

    m_dataColumn = new QGroupBox(QStringLiteral("拍照数据栏"), outer);
    m_dataColumn->setGeometry(680, 12, 272, 533);
    m_modeLabel = new QLabel(m_dataColumn);
    m_modeLabel->setObjectName(QStringLiteral("modeLabel"));
    m_modeLabel->setGeometry(12, 24, 248, 20);
    SetFrame4();
}

void fChildCatch::SetFrame4()
{
    m_modeLabel->setText(settings().rosterMode() ? QStringLiteral("数据名单采集")
                                                 : QStringLiteral("直接命名采集"));
}

void fChildCatch::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        placeBesideConsole(this, parentWidget());
}

void fChildCatch::closeEvent(QCloseEvent* event)
{
    settings().OpenChildWindow = kNoChildWindow;
    if (auto* snap = parentWidget() ? parentWidget()->findChild<cSnapwell*>() : nullptr)
        snap->RemoveWindow(this);
    event->accept();
}

} // namespace kelvora
