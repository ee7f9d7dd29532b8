#include "capture/vision/VisionParts.h"

#include <QLineF>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <algorithm>
#include <exception>

namespace kelvora::vision {

namespace {

QPointF point(const dlib::full_object_detection& shape, unsigned long i)
{
    return {double(shape.part(i).x()), double(shape.part(i).y())};
}

double length(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

// The six points of one eye, from its outer corner round the upper lid:
// both lids' openings against the corners' distance.
double aspectRatio(const dlib::full_object_detection& shape, unsigned long first)
{
    const auto p = [&](unsigned long i) { return point(shape, first + i); };
    const double width = length(p(0), p(3));
    if (width <= 0.0)
        return 0.0;
    return (length(p(1), p(5)) + length(p(2), p(4))) / (2.0 * width);
}

QPointF centre(const dlib::full_object_detection& shape, unsigned long first)
{
    QPointF sum;
    for (unsigned long i = 0; i < 6; ++i)
        sum += point(shape, first + i);
    return sum / 6.0;
}

class LandmarkModel final : public VisionLibrary::EyeModel
{
public:
    bool load(const QString& path)
    {
        try {
            dlib::deserialize(path.toStdString()) >> m_predictor;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    EyeMeasures measure(const QImage& picture, const QRect& face) const override
    {
        EyeMeasures m;
        if (picture.isNull() || face.isEmpty())
            return m;
        // The detector's box runs from the brows to below the mouth; the
        // model was trained on boxes reaching the chin.
        const QRect box = face.adjusted(0, face.height() / 10, 0, face.height() / 5);
        // Only the face and a margin round it are read.
        const QRect around =
            box.adjusted(-box.width() / 4, -box.height() / 4, box.width() / 4, box.height() / 4)
                .intersected(picture.rect());
        if (around.isEmpty())
            return m;
        const QImage grey = picture.copy(around).convertToFormat(QImage::Format_Grayscale8);
        dlib::array2d<unsigned char> image(grey.height(), grey.width());
        for (int y = 0; y < grey.height(); ++y)
            std::copy_n(grey.constScanLine(y), grey.width(), &image[y][0]);
        const QRect inImage = box.translated(-around.topLeft());
        const dlib::full_object_detection shape =
            m_predictor(image, dlib::rectangle(inImage.left(), inImage.top(), inImage.right(),
                                               inImage.bottom()));
        if (shape.num_parts() != 68)
            return m;
        // Points 36 to 41 are the eye on the picture's left, 42 to 47 the other.
        m.known = EyeMeasures::Known::All;
        m.openLeft = aspectRatio(shape, 36);
        m.openRight = aspectRatio(shape, 42);
        m.leftEye = centre(shape, 36) + around.topLeft();
        m.rightEye = centre(shape, 42) + around.topLeft();
        return m;
    }

private:
    dlib::shape_predictor m_predictor;
};

} // namespace

std::unique_ptr<VisionLibrary::EyeModel> landmarkEyes(const QString& path)
{
    auto model = std::make_unique<LandmarkModel>();
    if (!model->load(path))
        return nullptr;
    return model;
}

} // namespace kelvora::vision
