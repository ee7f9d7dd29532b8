#pragma once

#include "export/PrintSheet.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kelvora {

// "打印相片排版": the paper and whose photos go on the sheets; the
// photo tab prints or saves what is chosen.
class PrintSheetDialog : public QDialog
{
    Q_OBJECT
public:
    // How the dialog was left: with "打印..." or "保存为PDF...".
    enum class Output
    {
        Print,
        Pdf
    };

    // `fields` are the chosen data fields: the first names one person, any
    // of them a class.
    PrintSheetDialog(const QList<DataField>& fields, QWidget* parent = nullptr);

    SheetChoice choice() const;
    Output output() const { return m_output; }

private:
    QList<DataField> m_fields;
    QComboBox* m_paper;
    QRadioButton* m_onePerson;
    QRadioButton* m_class;
    QLineEdit* m_person;
    QComboBox* m_classField;
    QLineEdit* m_classValue;
    Output m_output = Output::Print;
};

} // namespace kelvora
