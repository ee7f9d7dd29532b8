#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace kelvora {

// A picture size and frame rate a camera offers. An unset format (width 0)
// leaves the choice to the camera.
struct CameraFormat
{
    int width = 0;
    int height = 0;
    int fpsNum = 0;
    int fpsDen = 1;

    bool isSet() const { return width > 0 && height > 0; }
    QSize size() const { return {width, height}; }
    double fps() const { return fpsDen > 0 ? double(fpsNum) / fpsDen : 0.0; }
    // "640 × 480" and "30 帧/秒", as the format dialog lists them.
    QString sizeText() const;
    QString rateText() const;
    bool operator==(const CameraFormat&) const = default;
};

// Which picture source the station uses, and in which format.
struct CameraChoice
{
    enum class Kind
    {
        None,
        Device,
        Synthetic,
        File
    };

    Kind kind = Kind::None;
    QString path; // device node or file; empty for the others
    QString name; // what the operator sees
    CameraFormat format;

    static CameraChoice none();
    static CameraChoice synthetic(CameraFormat format = {});
    static CameraChoice file(const QString& path);
    static CameraChoice device(const QString& path, const QString& name);

    // "none", "synthetic", "file:<path>" or "device:<path>": the form kept in
    // the station folder and accepted in KELVORA_CAMERA. An unknown text
    // gives none, so that a typing error shows as a missing camera.
    QString text() const;
    static CameraChoice fromText(const QString& text);

    bool sameSource(const CameraChoice& other) const
    {
        return kind == other.kind && path == other.path;
    }
    bool operator==(const CameraChoice&) const = default;
};

// The synthetic camera's picture when no format is chosen.
inline constexpr CameraFormat kSyntheticDefault{640, 480, 30, 1};
// The sizes and rates the synthetic camera offers.
QList<CameraFormat> syntheticFormats();

// The choice kept in the station folder (data/Camera.ini); none when nothing
// was chosen yet. Saving throws Failure when the file cannot be written.
CameraChoice loadCameraChoice();
void saveCameraChoice(const CameraChoice& choice);

// The camera to use now. KELVORA_CAMERA names one outright; otherwise the
// saved choice, else the first camera found. Without any camera the result
// is none, or the synthetic camera when KELVORA_CAMERA is "auto".
CameraChoice currentCameraChoice();
// The same rule on given inputs; `findCameras` runs only when needed.
CameraChoice resolveCameraChoice(const QString& environment, const CameraChoice& saved,
                                 const std::function<QList<CameraChoice>()>& findCameras);

} // namespace kelvora
