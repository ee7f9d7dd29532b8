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
    FaceGuideDialog(const FaceOptions& shown, const QualityOptions& quality,
                    QWidget* parent = nullptr);

    // The options as the dialog shows them.
    FaceOptions options() const;
    QualityOptions quality() const;

private:
    QCheckBox* m_guide;
    QComboBox* m_check;
    QCheckBox* m_handsFree;
    QSpinBox* m_steady;
    QSpinBox* m_headMin;
    QSpinBox* m_headMax;
    QSpinBox* m_eyesMin;
    QSpinBox* m_eyesMax;
    QCheckBox* m_bestFrame;
    QSpinBox* m_eyesClosed;
    QSpinBox* m_rollMax;
    QSpinBox* m_eyeDistanceMin;
    QSpinBox* m_lightDiffMax;
    QSpinBox* m_backdropMax;
    qint32 m_key;
};

} // namespace kelvora
