/*
 * A fixed-size dialog where the user picks the paper and whether the sheets hold one person's
 * photo repeated or a whole class, optionally narrowed by one field and value. The print and PDF
 * buttons record their choice in m_output before accepting, and cancel rejects. After the dialog
 * closes, the caller reads the controls back through choice() and output().
 */
#include "settingswindow/PrintSheetDialog.h"

#include "base/Texts.h"
#include "ui/FormControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kelvora {

PrintSheetDialog::PrintSheetDialog(const QList<DataField>& fields, QWidget* parent)
    : QDialog(parent), m_fields(fields)
{
    setWindowTitle(kvTr("打印相片排版"));
    setFixedSize(400, 214);
    caption(kvTr("纸张："), this, 16, 14, 90);
    // choice() casts the current index straight into Paper, so these items must stay in the same
    // order as Paper's values.
    m_paper = named(new QComboBox(this), "sheetPaper", QRect(110, 14, 270, 24));
    // In the order of Paper.
    m_paper->addItems({QStringLiteral("A4 (210×297 mm)"), kvTr("6寸相纸 (152×102 mm)")});

    // Without fields the person caption is empty, and the label below shows only the colon.
    const QString personLabel = fields.isEmpty() ? QString() : fields[0].label;
    m_onePerson = named(new QRadioButton(kvTr("一人重复排满"), this), "sheetOnePerson",
                        QRect(16, 50, 130, 22));
    caption(personLabel + kvTr("："), this, 150, 50, 80);
    m_person = named(new QLineEdit(this), "sheetPerson", QRect(234, 50, 146, 24));

    m_class = named(new QRadioButton(kvTr("全班（名单顺序）"), this), "sheetClass",
                    QRect(16, 86, 130, 22));
    m_classField = named(new QComboBox(this), "sheetClassField", QRect(150, 86, 100, 24));
    // Item 0 means no filter, so field items are shifted by one. With three fields, picking item 2
    // selects m_fields[1].
    m_classField->addItem(kvTr("全部"));
    for (const DataField& f : fields)
        m_classField->addItem(f.label);
    m_classValue = named(new QLineEdit(this), "sheetClassValue", QRect(256, 86, 124, 24));
    // One person is the default, and without a roster it is the only mode, because the class
    // option is disabled below.
    m_onePerson->setChecked(true);
    // Without a roster one photo file is chosen after the dialog.
    if (fields.isEmpty()) {
        m_person->hide();
        m_class->setEnabled(false);
    }

    // Each input is enabled only while its mode is chosen. The value box also needs a real field,
    // not "全部". Watching m_onePerson alone is enough because both radio buttons share a parent and
    // are auto-exclusive, so choosing either one toggles it.
    const auto follow = [this] {
        m_person->setEnabled(m_onePerson->isChecked());
        m_classField->setEnabled(m_class->isChecked());
        m_classValue->setEnabled(m_class->isChecked() && m_classField->currentIndex() > 0);
    };
    connect(m_onePerson, &QRadioButton::toggled, this, follow);
    connect(m_classField, &QComboBox::currentIndexChanged, this, follow);
    // This runs once by hand so the enabled states match the default choice before any signal
    // fires.
    follow();

    QPushButton* print =
        pushButton(kvTr("打印..."), this, "sheetPrintButton", QRect(16, 170, 110, 28));
    QPushButton* pdf =
        pushButton(kvTr("保存为PDF..."), this, "sheetPdfButton", QRect(140, 170, 120, 28));
    QPushButton* cancel =
        pushButton(kvTr("取消"), this, "sheetCancelButton", QRect(290, 170, 90, 28));
    connect(print, &QPushButton::clicked, this, [this] {
        // m_output is set before accept(), so a caller reading output() after the dialog returns
        // sees which button closed it.
        m_output = Output::Print;
        accept();
    });
    connect(pdf, &QPushButton::clicked, this, [this] {
        m_output = Output::Pdf;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

SheetChoice PrintSheetDialog::choice() const
{
    SheetChoice c;
    c.paper = Paper(m_paper->currentIndex());
    c.onePerson = m_onePerson->isChecked();
    // The person text is copied in both modes; only the class fields depend on the mode.
    c.person = m_person->text();
    // "全部" gives -1, which fails the bound check, so no class field is set.
    const int field = m_classField->currentIndex() - 1;
    // In one-person mode, or with no field chosen, classField and classValue keep SheetChoice's
    // defaults.
    if (!c.onePerson && field >= 0 && field < m_fields.size()) {
        c.classField = m_fields[field].field;
        c.classValue = m_classValue->text();
    }
    return c;
}

} // namespace kelvora
