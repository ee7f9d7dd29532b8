#include "capture/VisionLibrary.h"
#include "capture/vision/VisionParts.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>

namespace kelvora::vision {
namespace {

// Detection runs on a picture no larger than this: faces on an ID-photo
// station fill a good part of the picture, and a small picture keeps the
// detector well within a frame's time. The model is the fast local-pattern
// one: several times quicker than the wavelet models at the same finds.
constexpr int kDetectionSide = 320;

// A grey picture as the computer-vision calls read it, without a copy.
cv::Mat greyMat(const QImage& grey)
{
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                   static_cast<std::size_t>(grey.bytesPerLine()));
}

cv::Rect cvRect(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

class CascadeModel final : public VisionLibrary::FaceModel
{
public:
    bool load(const QString& path) { return m_cascade.load(path.toStdString()); }

    QList<QRect> faces(const QImage& picture) const override
    {
        if (picture.isNull())
            return {};
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        const double factor =
            std::min(1.0, double(kDetectionSide) / std::max(picture.width(), picture.height()));
        cv::Mat small;
        cv::resize(greyMat(grey), small, cv::Size(), factor, factor, cv::INTER_AREA);
        cv::equalizeHist(small, small);
        std::vector<cv::Rect> found;
        // A face on an ID-photo station is at least an eighth of the picture.
        const int least = std::max(small.cols, small.rows) / 8;
        m_cascade.detectMultiScale(small, found, 1.1, 4, 0, cv::Size(least, least));
        QList<QRect> faces;
        for (const cv::Rect& r : found)
            faces << QRect(qRound(r.x / factor), qRound(r.y / factor), qRound(r.width / factor),
                           qRound(r.height / factor));
        std::sort(faces.begin(), faces.end(), [](const QRect& a, const QRect& b) {
            return a.width() * a.height() > b.width() * b.height();
        });
        return faces;
    }

private:
    // Detection changes the classifier's working buffers.
    mutable cv::CascadeClassifier m_cascade;
};

// Open eyes found by the eye model inside the face's upper part; a closed
// eye is not found.
class EyeCascadeModel final : public VisionLibrary::EyeModel
{
public:
    bool load(const QString& path) { return m_cascade.load(path.toStdString()); }

    EyeMeasures measure(const QImage& picture, const QRect& face) const override
    {
        EyeMeasures m;
        const QRect upper = QRect(face.left(), face.top() - face.height() / 10, face.width(),
                                  face.height() * 7 / 10)
                                .intersected(picture.rect());
        if (upper.isEmpty())
            return m;
        // Eyes are searched on a face about 120 pixels wide whatever the camera.
        const double factor = std::min(1.0, 120.0 / face.width());
        const QImage grey = picture.copy(upper).convertToFormat(QImage::Format_Grayscale8);
        cv::Mat small;
        cv::resize(greyMat(grey), small, cv::Size(), factor, factor, cv::INTER_AREA);
        cv::equalizeHist(small, small);
        std::vector<cv::Rect> found;
        const int least = std::max(8, small.cols / 8);
        m_cascade.detectMultiScale(small, found, 1.1, 3, 0, cv::Size(least, least));
        m.known = EyeMeasures::Known::Openness;
        const double open = found.empty() ? 0.0 : 1.0;
        m.openLeft = m.openRight = open;
        return m;
    }

private:
    mutable cv::CascadeClassifier m_cascade;
};

class OpenCvVision final : public VisionLibrary
{
public:
    std::unique_ptr<FaceModel> faceModel(const QString& path) override
    {
        auto model = std::make_unique<CascadeModel>();
        if (!model->load(path))
            return nullptr;
        // One core: detection shares the machine with the live picture.
        cv::setNumThreads(1);
        return model;
    }

    std::unique_ptr<EyeModel> landmarkModel(const QString& path) override
    {
        return landmarkEyes(path);
    }

    std::unique_ptr<EyeModel> eyeCascade(const QString& path) override
    {
        auto model = std::make_unique<EyeCascadeModel>();
        if (!model->load(path))
            return nullptr;
        return model;
    }

    Exposure exposure(const QImage& grey, const QRect& part) override
    {
        const cv::Mat photo = greyMat(grey)(cvRect(part));
        return {cv::mean(photo)[0], cv::countNonZero(photo <= 5) + cv::countNonZero(photo >= 250)};
    }

    double sharpness(const QImage& grey, const QRect& part) override
    {
        cv::Mat laplace;
        cv::Laplacian(greyMat(grey)(cvRect(part)), laplace, CV_64F);
        cv::Scalar mean, deviation;
        cv::meanStdDev(laplace, mean, deviation);
        return deviation[0] * deviation[0];
    }

    BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target,
                                   bool force) override
    {
        return cutOutBackdrop(photo, face, target, force);
    }

    double backdropUnevenness(const QImage& photo, const QRect& face) override
    {
        return measureUnevenness(photo, face);
    }
};

} // namespace
} // namespace kelvora::vision

extern "C" Q_DECL_EXPORT kelvora::VisionLibrary* kelvoraVisionLibrary()
{
    static kelvora::vision::OpenCvVision vision;
    return &vision;
}
