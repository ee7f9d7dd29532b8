#pragma once

#include "capture/CapturePipeline.h"
#include "capture/CardCodes.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvora {

namespace db {
class RecordSet;
}

// The navigation buttons in their order; the shortcuts and the jump box name
// them by these values: persisted, never renumber.
enum class RosterButton : int
{
    First = 0,
    Previous = 1,
    Next = 2,
    Last = 3,
    Refresh = 4,
    Jump = 5,
};

// The capture window's data column above the options: the roster panel
// (current record, navigation, search, file main name, stamp text) and the
// direct-naming panel. The query mode and the search condition outlive the
// window.
class RosterColumn : public QWidget
{
    Q_OBJECT
public:
    explicit RosterColumn(QWidget* parent);
    ~RosterColumn() override;

    // Rebuilds the column for the current capture mode.
    void rebuild();
    void navigate(RosterButton button);
    // The roster result on its current record; nullptr when there is none.
    db::RecordSet* currentRecord() const;
    void dropResult();
    // Moves to the record whose index field holds `code`; elsewhere the
    // position stays.
    CodeLookup findCode(const QString& code);

    CaptureInput captureInput() const;
    void clearDirectName();
    void clearDirectText();
    void clearCustomStampText();
    void focusDirectName();
    void focusDirectText();

    // Back to normal mode with no search condition (tests).
    static void resetQueryState();

signals:
    // With card codes on, what a scanner typed into the number box before
    // its Enter.
    void codeEntered(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRosterPanel();
    void buildDirectPanel();
    void setRosterEnabled(bool on);
    void fillLists();
    void normalQuery();
    void searchQuery();
    void restore();
    void runQuery(bool search);
    void removeCategory();
    void showRecord();
    void jump(bool emptyAfter);
    void moveGuarded(const std::function<void()>& move);
    void operatorChanged(int index);

    QGroupBox* m_roster = nullptr;
    QTreeWidget* m_panel = nullptr;
    QTreeWidgetItem* m_category = nullptr;
    std::array<QPushButton*, 6> m_nav{};
    QLineEdit* m_number = nullptr;
    QComboBox* m_searchLabel = nullptr;
    QComboBox* m_searchOperator = nullptr;
    QLineEdit* m_searchValue = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_restore = nullptr;
    QComboBox* m_fileName = nullptr;
    QTabWidget* m_stampTabs = nullptr;
    QComboBox* m_stampLabel = nullptr;
    QLineEdit* m_stampText = nullptr;
    QGroupBox* m_direct = nullptr;
    QLineEdit* m_directName = nullptr;
    QLineEdit* m_directText = nullptr;
    std::unique_ptr<db::RecordSet> m_result;
};

} // namespace kelvora
