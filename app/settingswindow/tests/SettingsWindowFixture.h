#pragma once

// A settings window on a fresh station, driven through its widgets, with the
// operator's boxes and file choices going through FakeDialogs. Cameras are
// synthetic unless a test chooses another.

#include "reports/kit/fShow.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataLinkDialog.h"
#include "settingswindow/DataSourceTab.h"
#include "settingswindow/fChildWindows.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace kelvora::test {

class SettingsWindowFixture
{
public:
    SettingsWindowFixture()
    {
        resetSettings();
        qputenv("KELVORA_CAMERA", "synthetic");
        station = std::make_unique<TempStation>();
        UnpackWorkingFiles();
        fake = std::make_unique<FakeDialogs>();
        window = new fChildWindows(nullptr, nullptr);
        window->show();
    }
    ~SettingsWindowFixture()
    {
        delete window.data();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    template <typename W = QWidget> W* find(const char* name) const
    {
        W* w = window->findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no widget named %s", name);
        return w;
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QComboBox* list(const char* name) const { return find<QComboBox>(name); }
    QStringList items(const char* name) const
    {
        QStringList texts;
        QComboBox* l = list(name);
        for (int i = 0; i < l->count(); ++i)
            texts << l->itemText(i);
        return texts;
    }
    void choose(const char* name, const QString& text)
    {
        QComboBox* l = list(name);
        const int i = l->findText(text);
        if (i < 0)
            qFatal("%s has no entry %s", name, qPrintable(text));
        l->setCurrentIndex(i);
    }
    // Opens the class list (which empties the connection inputs) and picks a class.
    void chooseClass(int index)
    {
        auto* classes = find<DropList>("classList");
        classes->showPopup();
        classes->setCurrentIndex(index);
        classes->hidePopup();
    }
    void pressPanelOption(const char* name, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(find<QWidget>(name), button);
        QTest::mouseRelease(find<QWidget>(name), button);
    }

    // Runs drive on a modal dialog of that class once it is up; it is modal,
    // so this is arranged before the button that opens it is pressed.
    template <typename Dialog> static void whenModalShows(std::function<void(Dialog&)> drive)
    {
        auto* poll = new QTimer(qApp);
        poll->setInterval(10);
        auto left = std::make_shared<int>(500);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, drive, left] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog && --*left > 0)
                return;
            poll->stop();
            poll->deleteLater();
            if (dialog)
                drive(*dialog);
        });
        poll->start();
    }
    // "报表导出" with the export type at that entry, no options dialog.
    static int exportWithoutOptions(reports::fShow& choose, int type)
    {
        choose.findChild<QComboBox*>(QStringLiteral("exportTypes"))->setCurrentIndex(type);
        choose.findChild<QCheckBox*>(QStringLiteral("showOptions"))->setChecked(false);
        QTest::mouseClick(choose.findChild<QPushButton*>(QStringLiteral("exportButton")),
                          Qt::LeftButton);
        return choose.result();
    }
    static void whenLinkDialogShows(std::function<void(DataLinkDialog&)> drive)
    {
        whenModalShows<DataLinkDialog>(std::move(drive));
    }
    // Selects the target with that name in the dialog's list.
    static bool selectTarget(DataLinkDialog& dialog, const QString& name)
    {
        auto* targets = dialog.findChild<QListWidget*>(QStringLiteral("linkTargetList"));
        for (int row = 0; row < targets->count(); ++row) {
            targets->setCurrentRow(row);
            if (dialog.currentTarget() && dialog.currentTarget()->name == name)
                return true;
        }
        return false;
    }
    static void setText(DataLinkDialog& dialog, const char* name, const QString& text)
    {
        dialog.findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    }
    static void press(DataLinkDialog& dialog, const char* name)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }

    // "连接ODBC" with a database file through one of the file drivers.
    void linkFile(const QString& driver, const QString& file)
    {
        fake->chooseFile(file);
        whenLinkDialogShows([driver](DataLinkDialog& d) {
            if (!selectTarget(d, driver)) {
                QTest::qFail(qPrintable(QStringLiteral("no driver ") + driver), __FILE__, __LINE__);
                d.reject();
                return;
            }
            press(d, "linkBrowseButton");
            press(d, "linkOkButton");
        });
        click("odbcConnectButton");
    }
    // The ODBC panel, then a file through the data link, then table and "完成".
    void bindFile(const QString& file, const QString& table)
    {
        pressPanelOption("odbcOption");
        linkFile(QStringLiteral("SQLite3"), file);
        choose("odbcTableList", table);
        click("connConfirmButton");
    }
    // Fills the four field rows; an empty name leaves the list unselected.
    void setFields(const QStringList& fields, const QStringList& labels,
                   std::array<bool, 2> referencesChecked)
    {
        const char* lists[4] = {"indexFieldList", "subjectFieldList", "reference1FieldList",
                                "reference2FieldList"};
        const char* boxes[4] = {"indexLabelBox", "subjectLabelBox", "reference1LabelBox",
                                "reference2LabelBox"};
        for (int r = 0; r < 2; ++r) {
            auto* check = find<QCheckBox>(r == 0 ? "reference1Check" : "reference2Check");
            if (check->isChecked() != referencesChecked[size_t(r)])
                QTest::mouseClick(check, Qt::LeftButton);
        }
        for (int row = 0; row < 4; ++row) {
            if (fields.value(row).isEmpty())
                list(lists[row])->setCurrentIndex(-1);
            else
                choose(lists[row], fields[row]);
            find<QLineEdit>(boxes[row])->setText(labels.value(row));
        }
    }

    std::unique_ptr<TempStation> station;
    std::unique_ptr<FakeDialogs> fake;
    QPointer<fChildWindows> window;
};

} // namespace kelvora::test
