/*
 * Judges faces against the alignment frame, and whole photos against the ID photo rules, through a
 * vision module loaded on first use or through the replacement ScopedVisionLibrary sets.
 * FaceDetector and EyeFinder read their models in their constructors and throw Failure when none
 * can be read. EyeFinder falls back from the 68-landmark model to an eye cascade. The eye finder
 * is built once, on a background thread started by readEyesAhead, and sharedEyes waits for it.
 * adviseFace gives the operator one move at a time, while checkPhoto gathers every reason a photo
 * falls short.
 */
#include "capture/FaceGuide.h"

#include "base/Failure.h"
#include "base/FeatureModule.h"
#include "base/Texts.h"
#include "capture/VisionLibrary.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace kelvora {

namespace {

// Any overlap counts, so a face partly outside the frame is still seen.
QList<QRect> inFrame(const QList<QRect>& faces, const QRect& frame)
{
    QList<QRect> seen;
    for (const QRect& f : faces)
        if (f.intersects(frame))
            seen << f;
    return seen;
}

// The eye line's height above the frame's bottom edge, as a fraction of the frame height. With a
// frame top of 100, a height of 400 and eyeY 260: (500 − 260) / 400 = 0.6.
double eyesFromBottom(const FacePlace& place, const QRect& frame)
{
    return (frame.top() + frame.height() - place.eyeY) / frame.height();
}

} // namespace

FaceRules faceRules(const FaceOptions& o)
{
    FaceRules r;
    // The settings hold percentages and the rules hold fractions: 60 becomes 0.6.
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
    // Only the eyes-closed threshold is a percentage; the other quality limits carry over
    // unchanged.
    r.eyesClosedBelow = s.Quality.FaceEyesClosed / 100.0;
    r.rollMax = s.Quality.FaceRollMax;
    r.eyeDistanceMin = s.Quality.FaceEyeDistanceMin;
    return r;
}

FacePlace facePlace(const QRect& detected)
{
    const double h = detected.height();
    return {QRectF(detected.x(), detected.y() - 0.25 * h, detected.width(), 1.35 * h),
            detected.y() + 0.4 * h};
}

namespace {
VisionLibrary* g_vision = nullptr;
} // namespace

VisionLibrary& visionLibrary()
{
    // While a replacement is set, it is used instead of the module.
    return g_vision ? *g_vision : featureLibrary<VisionLibrary>("kelvora_vision", kVisionEntry);
}

ScopedVisionLibrary::ScopedVisionLibrary(VisionLibrary& replacement)
    : ScopedReplacement(g_vision, replacement)
{
}

struct FaceDetector::Model
{
    std::unique_ptr<VisionLibrary::FaceModel> faces;
};

namespace {

// The computer-vision data package's model file of that name, wherever the
// package version puts it; empty when it is not installed.
QString openCvData(const char* name)
{
    // The first folder holding the file wins.
    for (const char* folder : {"/usr/share/opencv4/", "/usr/share/opencv/"}) {
        const QString path = QLatin1String(folder) + QLatin1String(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

QString FaceDetector::modelPath()
{
    return openCvData("lbpcascades/lbpcascade_frontalface.xml");
}

FaceDetector::FaceDetector() : m_model(std::make_unique<Model>())
{
    const QString path = modelPath();
    // A model that is missing leaves faces null and ends in the same Failure as an unreadable one.
    if (!path.isEmpty())
        m_model->faces = visionLibrary().faceModel(path);
    if (!m_model->faces)
        throw Failure(kvTr("人脸检测模型无法读取。"));
}

FaceDetector::~FaceDetector() = default;

QList<QRect> FaceDetector::faces(const QImage& picture) const
{
    return m_model->faces->faces(picture);
}

QString EyeFinder::landmarkModelPath()
{
    const QString path = QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
    return QFileInfo::exists(path) ? path : QString();
}

QString EyeFinder::eyeModelPath()
{
    return openCvData("haarcascades/haarcascade_eye.xml");
}

EyeFinder::EyeFinder()
{
    VisionLibrary& vision = visionLibrary();
    // The landmark model is preferred. m_simpler marks any finder not built on it.
    if (const QString path = landmarkModelPath(); !path.isEmpty())
        m_model = vision.landmarkModel(path);
    if (!m_model) {
        if (const QString path = eyeModelPath(); !path.isEmpty())
            m_model = vision.eyeCascade(path);
        m_simpler = true;
    }
    if (!m_model)
        throw Failure(kvTr("眼睛检测模型无法读取。"));
}

EyeFinder::~EyeFinder() = default;

EyeMeasures EyeFinder::measure(const QImage& picture, const QRect& face) const
{
    return m_model->measure(picture, face);
}

namespace {

std::shared_future<std::shared_ptr<const EyeFinder>>& eyesRead()
{
    // These statics are built on their first call, once, even when several threads call at the
    // same time.
    static std::shared_future<std::shared_ptr<const EyeFinder>> read;
    return read;
}

std::once_flag& eyesStarted()
{
    static std::once_flag started;
    return started;
}

} // namespace

void readEyesAhead()
{
    // call_once starts a single load, however many callers there are. A Failure is turned into a
    // null finder, so the future never holds an exception.
    std::call_once(eyesStarted(), [] {
        eyesRead() = std::async(std::launch::async, []() -> std::shared_ptr<const EyeFinder> {
                         try {
                             return std::make_shared<const EyeFinder>();
                         } catch (const Failure&) {
                             return nullptr;
                         }
                     }).share();
    });
}

bool eyesReady()
{
    readEyesAhead();
    // A zero wait only asks, and never blocks.
    return eyesRead().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const EyeFinder* sharedEyes()
{
    readEyesAhead();
    // Blocks until the load ends. The result is null when no eye model could be read, and the
    // static future keeps the finder alive.
    return eyesRead().get().get();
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
    // Distance is judged before centring, and centring before eye height, so one piece of advice
    // comes at a time.
    if (head < rules.headMin)
        return FaceAdvice::Closer;
    if (head > rules.headMax)
        return FaceAdvice::Farther;
    const double off = (place.head.center().x() - QRectF(frame).center().x()) / frame.width();
    // off is positive when the head centre lies to the picture right of the frame centre; that
    // case is answered with MoveLeft.
    if (off > rules.centreTolerance)
        return FaceAdvice::MoveLeft;
    if (off < -rules.centreTolerance)
        return FaceAdvice::MoveRight;
    const double eyes = eyesFromBottom(place, frame);
    // Eyes below the allowed band ask the person to move up, and eyes above it to move down.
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
        return kvTr("对校框内未检测到人脸");
    case FaceAdvice::ManyFaces:
        return kvTr("对校框内有多张人脸，请只留一人");
    case FaceAdvice::MoveLeft:
        return kvTr("请向左移动");
    case FaceAdvice::MoveRight:
        return kvTr("请向右移动");
    case FaceAdvice::MoveUp:
        return kvTr("请向上移动");
    case FaceAdvice::MoveDown:
        return kvTr("请向下移动");
    case FaceAdvice::Closer:
        return kvTr("请靠近一些");
    case FaceAdvice::Farther:
        return kvTr("请离远一些");
    }
    return {};
}

QRect frameToFace(const QRect& face, const QRect& frame, const QSize& picture,
                  const FaceRules& rules)
{
    const FacePlace place = facePlace(face);
    // The frame is placed so the head is centred and the eyes sit in the middle of the allowed
    // band. With eyesMin 0.5 and eyesMax 0.7, the eyes land 0.6 up, so the top is eyeY − 0.4 ×
    // height.
    const double eyes = (rules.eyesMin + rules.eyesMax) / 2;
    const int left = qRound(place.head.center().x() - frame.width() / 2.0);
    const int top = qRound(place.eyeY - (1.0 - eyes) * frame.height());
    QRect moved(QPoint(left, top), frame.size());
    // The clamps keep the frame inside the picture; a frame larger than the picture is placed at
    // 0.
    moved.moveLeft(std::clamp(moved.left(), 0, std::max(0, picture.width() - frame.width())));
    moved.moveTop(std::clamp(moved.top(), 0, std::max(0, picture.height() - frame.height())));
    return moved;
}

QString PhotoCheck::question() const
{
    return kvTr("照片可能不符合要求：%1。仍然保存吗？").arg(reasons.join(kvTr("，")));
}

QString PhotoCheck::refusal() const
{
    return kvTr("照片不符合要求：%1。照片未储存。").arg(reasons.join(kvTr("，")));
}

QString PhotoCheck::outcome() const
{
    return passed() ? kvTr("通过") : reasons.join(kvTr("，"));
}

PhotoCheck checkPhoto(const QImage& picture, const QRect& frame, const FaceDetector& detector,
                      const EyeFinder* eyes, const PhotoRules& rules)
{
    PhotoCheck check;
    // Every measure below is taken on the frame clipped to the picture.
    const QRect cut = frame.intersected(picture.rect());
    const QList<QRect> faces = inFrame(detector.faces(picture), cut);
    if (faces.isEmpty()) {
        check.reasons << kvTr("未检测到人脸");
    } else if (faces.size() > 1) {
        check.reasons << kvTr("检测到多张人脸");
    } else if (!cut.contains(faces.front())) {
        check.reasons << kvTr("人脸未完全在对校框内");
    } else {
        // At most one face reason is given. Every off-centre answer is reported as a bad position.
        switch (adviseFace(faces, cut, rules.face)) {
        case FaceAdvice::Closer:
            check.reasons << kvTr("人脸过小");
            break;
        case FaceAdvice::Farther:
            check.reasons << kvTr("人脸过大");
            break;
        case FaceAdvice::InZone:
            break;
        default:
            check.reasons << kvTr("人脸位置不正");
            break;
        }
    }

    // The eye checks run only for exactly one face wholly inside the frame, and only with an eye
    // finder.
    const bool oneFaceIn = faces.size() == 1 && cut.contains(faces.front());
    if (oneFaceIn && eyes) {
        const EyeMeasures m = eyes->measure(picture, faces.front());
        if (m.known != EyeMeasures::Known::Nothing && !m.eyesOpen(rules.eyesClosedBelow))
            check.reasons << kvTr("眼睛可能闭着");
        if (m.known == EyeMeasures::Known::All) {
            if (std::abs(m.rollDegrees()) > rules.rollMax)
                check.reasons << kvTr("头部倾斜");
            // The photo is the picture's pixels cut out: distances carry over.
            if (m.eyeDistance() < rules.eyeDistanceMin)
                check.reasons << kvTr("两眼间距不足");
        }
    }

    VisionLibrary& vision = visionLibrary();
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const VisionLibrary::Exposure exposure = vision.exposure(grey, cut);
    if (exposure.mean < rules.brightnessMin)
        check.reasons << kvTr("照片过暗");
    else if (exposure.mean > rules.brightnessMax)
        check.reasons << kvTr("照片过亮");
    // Pixels that are too dark or too bright are limited to a fraction of the cut's area: a limit
    // of 0.05 on a 300 × 400 cut allows 6000.
    if (double(exposure.clipped) > rules.clippedMax * double(cut.width()) * cut.height())
        check.reasons << kvTr("过暗或过亮的部分过多");
    // Sharpness where it matters: on the face when there is one.
    const QRect judged = faces.size() == 1 ? faces.front().intersected(cut) : cut;
    if (vision.sharpness(grey, judged) < rules.sharpnessMin)
        check.reasons << kvTr("照片模糊");
    if (oneFaceIn) {
        // Light from one side: the halves of the face, without the edges
        // where hair or backdrop may show.
        const QRect face = faces.front();
        // An eighth of the face width is trimmed from each outer edge. A face 160 wide gives
        // halves 60 wide, starting at left + 20 and at the centre.
        const int inset = face.width() / 8;
        const QRect left(face.left() + inset, face.top(), face.width() / 2 - inset, face.height());
        const QRect right(face.center().x(), face.top(), face.width() / 2 - inset, face.height());
        if (std::abs(vision.exposure(grey, left).mean - vision.exposure(grey, right).mean) >
            rules.lightDiffMax)
            check.reasons << kvTr("面部光照不均");
        // The backdrop is judged on the cut alone, so the face is moved into the cut's
        // coordinates.
        if (backdropUnevenness(picture.copy(cut), face.translated(-cut.topLeft())) >
            rules.backdropMax)
            check.reasons << kvTr("背景不均匀");
    }
    // Every failed check adds its reason, so several can come back together.
    return check;
}

} // namespace kelvora
