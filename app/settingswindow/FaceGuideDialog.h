#pragma once

#include "settings/AppSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace kelvora {

// The face guidance of the capture window, switched on and tuned: opened
// from the video tab.
class FaceGuideDialog : public QDialog
{
    Q_OBJECT
public:
    FaceGuideDialog(const FaceOptions& shown, QWidget* parent = nullptr);

    // The options as the dialog shows them.
    FaceOptions options() const;

private:
    QCheckBox* m_guide;
    QComboBox* m_check;
    QCheckBox* m_handsFree;
    QSpinBox* m_steady;
    QSpinBox* m_headMin;
    QSpinBox* m_headMax;
    QSpinBox* m_eyesMin;
    QSpinBox* m_eyesMax;
    qint32 m_key;
};

} // namespace kelvora
