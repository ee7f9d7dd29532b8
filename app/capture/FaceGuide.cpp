#include "capture/FaceGuide.h"

#include "base/Failure.h"
#include "capture/Backdrop.h"

#include <QFileInfo>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>

namespace kelvora {

namespace {

// Detection runs on a picture no larger than this: faces on an ID-photo
// station fill a good part of the picture, and a small picture keeps the
// detector well within a frame's time. The model is the fast local-pattern
// one: several times quicker than the wavelet models at the same finds.
constexpr int kDetectionSide = 320;

// A grey copy of the picture that the computer-vision calls can read.
struct GreyPicture
{
    QImage image;
    cv::Mat mat;
};

GreyPicture grey(const QImage& picture)
{
    GreyPicture g{picture.convertToFormat(QImage::Format_Grayscale8), {}};
    g.mat = cv::Mat(g.image.height(), g.image.width(), CV_8UC1, g.image.bits(),
                    static_cast<std::size_t>(g.image.bytesPerLine()));
    return g;
}

cv::Rect cvRect(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

double sharpness(const cv::Mat& greyPart)
{
    cv::Mat laplace;
    cv::Laplacian(greyPart, laplace, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplace, mean, deviation);
    return deviation[0] * deviation[0];
}

QList<QRect> inFrame(const QList<QRect>& faces, const QRect& frame)
{
    QList<QRect> seen;
    for (const QRect& f : faces)
        if (f.intersects(frame))
            seen << f;
    return seen;
}

double eyesFromBottom(const FacePlace& place, const QRect& frame)
{
    return (frame.top() + frame.height() - place.eyeY) / frame.height();
}

} // namespace

FaceRules faceRules(const FaceOptions& o)
{
    FaceRules r;
    r.headMin = o.FaceHeightMin / 100.0;
    r.headMax = o.FaceHeightMax / 100.0;
    r.eyesMin = o.FaceEyesMin / 100.0;
    r.eyesMax = o.FaceEyesMax / 100.0;
    return r;
}

PhotoRules photoRules(const AppSettings& s)
{
    PhotoRules r;
    r.face = faceRules(s.Face);
    r.lightDiffMax = s.Quality.FaceLightDiffMax;
    r.backdropMax = s.Quality.FaceBackdropMax;
    return r;
}

FacePlace facePlace(const QRect& detected)
{
    const double h = detected.height();
    return {QRectF(detected.x(), detected.y() - 0.25 * h, detected.width(), 1.35 * h),
            detected.y() + 0.4 * h};
}

struct FaceDetector::Model
{
    cv::CascadeClassifier cascade;
};

QString FaceDetector::modelPath()
{
    for (const char* path : {"/usr/share/opencv4/lbpcascades/lbpcascade_frontalface.xml",
                             "/usr/share/opencv/lbpcascades/lbpcascade_frontalface.xml"}) {
        if (QFileInfo::exists(QLatin1String(path)))
            return QLatin1String(path);
    }
    return {};
}

FaceDetector::FaceDetector() : m_model(std::make_unique<Model>())
{
    const QString path = modelPath();
    if (path.isEmpty() || !m_model->cascade.load(path.toStdString()))
        throw Failure(QStringLiteral("人脸检测模型无法读取。"));
    // One core: detection shares the machine with the live picture.
    cv::setNumThreads(1);
}

FaceDetector::~FaceDetector() = default;

QList<QRect> FaceDetector::faces(const QImage& picture) const
{
    if (picture.isNull())
        return {};
    const GreyPicture g = grey(picture);
    const double factor =
        std::min(1.0, double(kDetectionSide) / std::max(picture.width(), picture.height()));
    cv::Mat small;
    cv::resize(g.mat, small, cv::Size(), factor, factor, cv::INTER_AREA);
    cv::equalizeHist(small, small);
    std::vector<cv::Rect> found;
    // A face on an ID-photo station is at least an eighth of the picture.
    const int least = std::max(small.cols, small.rows) / 8;
    m_model->cascade.detectMultiScale(small, found, 1.1, 4, 0, cv::Size(least, least));
    QList<QRect> faces;
    for (const cv::Rect& r : found)
        faces << QRect(qRound(r.x / factor), qRound(r.y / factor), qRound(r.width / factor),
                       qRound(r.height / factor));
    std::sort(faces.begin(), faces.end(), [](const QRect& a, const QRect& b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    return faces;
}

FaceAdvice adviseFace(const QList<QRect>& faces, const QRect& frame, const FaceRules& rules)
{
    const QList<QRect> seen = inFrame(faces, frame);
    if (seen.isEmpty())
        return FaceAdvice::NoFace;
    if (seen.size() > 1)
        return FaceAdvice::ManyFaces;
    const FacePlace place = facePlace(seen.front());
    const double head = place.head.height() / frame.height();
    if (head < rules.headMin)
        return FaceAdvice::Closer;
    if (head > rules.headMax)
        return FaceAdvice::Farther;
    const double off = (place.head.center().x() - QRectF(frame).center().x()) / frame.width();
    if (off > rules.centreTolerance)
        return FaceAdvice::MoveLeft;
    if (off < -rules.centreTolerance)
        return FaceAdvice::MoveRight;
    const double eyes = eyesFromBottom(place, frame);
    if (eyes < rules.eyesMin)
        return FaceAdvice::MoveUp;
    if (eyes > rules.eyesMax)
        return FaceAdvice::MoveDown;
    return FaceAdvice::InZone;
}

QString adviceText(FaceAdvice advice)
{
    switch (advice) {
    case FaceAdvice::InZone:
        return {};
    case FaceAdvice::NoFace:
        return QStringLiteral("对校框内未检测到人脸");
    case FaceAdvice::ManyFaces:
        return QStringLiteral("对校框内有多张人脸，请只留一人");
    case FaceAdvice::MoveLeft:
        return QStringLiteral("请向左移动");
    case FaceAdvice::MoveRight:
        return QStringLiteral("请向右移动");
    case FaceAdvice::MoveUp:
        return QStringLiteral("请向上移动");
    case FaceAdvice::MoveDown:
        return QStringLiteral("请向下移动");
    case FaceAdvice::Closer:
        return QStringLiteral("请靠近一些");
    case FaceAdvice::Farther:
        return QStringLiteral("请离远一些");
    }
    return {};
}

QRect frameToFace(const QRect& face, const QRect& frame, const QSize& picture,
                  const FaceRules& rules)
{
    const FacePlace place = facePlace(face);
    const double eyes = (rules.eyesMin + rules.eyesMax) / 2;
    const int left = qRound(place.head.center().x() - frame.width() / 2.0);
    const int top = qRound(place.eyeY - (1.0 - eyes) * frame.height());
    QRect moved(QPoint(left, top), frame.size());
    moved.moveLeft(std::clamp(moved.left(), 0, std::max(0, picture.width() - frame.width())));
    moved.moveTop(std::clamp(moved.top(), 0, std::max(0, picture.height() - frame.height())));
    return moved;
}

QString PhotoCheck::question() const
{
    return QStringLiteral("照片可能不符合要求：%1。仍然保存吗？")
        .arg(reasons.join(QStringLiteral("，")));
}

QString PhotoCheck::refusal() const
{
    return QStringLiteral("照片不符合要求：%1。照片未储存。")
        .arg(reasons.join(QStringLiteral("，")));
}

QString PhotoCheck::outcome() const
{
    return passed() ? QStringLiteral("通过") : reasons.join(QStringLiteral("，"));
}

PhotoCheck checkPhoto(const QImage& picture, const QRect& frame, const FaceDetector& detector,
                      const PhotoRules& rules)
{
    PhotoCheck check;
    const QRect cut = frame.intersected(picture.rect());
    const QList<QRect> faces = inFrame(detector.faces(picture), cut);
    if (faces.isEmpty()) {
        check.reasons << QStringLiteral("未检测到人脸");
    } else if (faces.size() > 1) {
        check.reasons << QStringLiteral("检测到多张人脸");
    } else if (!cut.contains(faces.front())) {
        check.reasons << QStringLiteral("人脸未完全在对校框内");
    } else {
        switch (adviseFace(faces, cut, rules.face)) {
        case FaceAdvice::Closer:
            check.reasons << QStringLiteral("人脸过小");
            break;
        case FaceAdvice::Farther:
            check.reasons << QStringLiteral("人脸过大");
            break;
        case FaceAdvice::InZone:
            break;
        default:
            check.reasons << QStringLiteral("人脸位置不正");
            break;
        }
    }

    const GreyPicture g = grey(picture);
    const cv::Mat photo = g.mat(cvRect(cut));
    const double brightness = cv::mean(photo)[0];
    if (brightness < rules.brightnessMin)
        check.reasons << QStringLiteral("照片过暗");
    else if (brightness > rules.brightnessMax)
        check.reasons << QStringLiteral("照片过亮");
    const int clipped = cv::countNonZero(photo <= 5) + cv::countNonZero(photo >= 250);
    if (clipped > rules.clippedMax * photo.total())
        check.reasons << QStringLiteral("过暗或过亮的部分过多");
    // Sharpness where it matters: on the face when there is one.
    const QRect judged = faces.size() == 1 ? faces.front().intersected(cut) : cut;
    if (sharpness(g.mat(cvRect(judged))) < rules.sharpnessMin)
        check.reasons << QStringLiteral("照片模糊");
    if (faces.size() == 1 && cut.contains(faces.front())) {
        // Light from one side: the halves of the face, without the edges
        // where hair or backdrop may show.
        const QRect face = faces.front();
        const int inset = face.width() / 8;
        const QRect left(face.left() + inset, face.top(), face.width() / 2 - inset, face.height());
        const QRect right(face.center().x(), face.top(), face.width() / 2 - inset, face.height());
        if (std::abs(cv::mean(g.mat(cvRect(left)))[0] - cv::mean(g.mat(cvRect(right)))[0]) >
            rules.lightDiffMax)
            check.reasons << QStringLiteral("面部光照不均");
        if (backdropUnevenness(picture.copy(cut), face.translated(-cut.topLeft())) >
            rules.backdropMax)
            check.reasons << QStringLiteral("背景不均匀");
    }
    return check;
}

} // namespace kelvora
