#include "base/Texts.h"
#include "capture/vision/VisionParts.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kelvora::vision {

namespace {

// The subject is separated on a picture about this wide: enough for the
// outline, small enough to stay fast; the edge is then worked at full size.
constexpr int kWorkWidth = 160;
// Lightness counts less than hue against the backdrop, so that creases and
// uneven light on the backdrop stay backdrop.
constexpr float kLightnessWeight = 0.25f;

struct Plane
{
    cv::Vec3f p0, px, py; // value = p0 + px·x + py·y, per channel
    cv::Vec3f at(float x, float y) const { return p0 + px * x + py * y; }
};

// Least-squares plane through the samples, per channel.
Plane fitPlane(const std::vector<cv::Point>& points, const cv::Mat& values)
{
    const int n = static_cast<int>(points.size());
    cv::Mat a(n, 3, CV_32F), b(n, 3, CV_32F);
    for (int i = 0; i < n; ++i) {
        a.at<float>(i, 0) = 1.0f;
        a.at<float>(i, 1) = static_cast<float>(points[i].x);
        a.at<float>(i, 2) = static_cast<float>(points[i].y);
        const cv::Vec3f v = values.at<cv::Vec3f>(points[i]);
        for (int c = 0; c < 3; ++c)
            b.at<float>(i, c) = v[c];
    }
    cv::Mat x;
    cv::solve(a, b, x, cv::DECOMP_SVD);
    Plane plane;
    for (int c = 0; c < 3; ++c) {
        plane.p0[c] = x.at<float>(0, c);
        plane.px[c] = x.at<float>(1, c);
        plane.py[c] = x.at<float>(2, c);
    }
    return plane;
}

float distance(const cv::Vec3f& lab, const cv::Vec3f& model)
{
    const cv::Vec3f d = lab - model;
    return std::sqrt(kLightnessWeight * d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The border strips the backdrop shows in: the top, and both sides down to
// the face's bottom (below it the shoulders reach the edges).
std::vector<cv::Point> borderSamples(cv::Size size, int band, int sideBottom)
{
    std::vector<cv::Point> points;
    const int step = std::max(1, band / 2);
    for (int y = 0; y < band; y += step)
        for (int x = 0; x < size.width; x += step)
            points.emplace_back(x, y);
    for (int y = band; y < sideBottom; y += step)
        for (int x = 0; x < band; x += step) {
            points.emplace_back(x, y);
            points.emplace_back(size.width - 1 - x, y);
        }
    return points;
}

// The backdrop as a plane of colour through the border, refitted without
// the samples the subject's hair or shoulders put there.
struct BorderFit
{
    Plane plane;
    std::vector<cv::Point> samples; // those the plane was fitted to
    std::size_t sampled = 0;        // all the border gave
    float noise = 0.0f;             // how far the backdrop itself strays from the plane
};

// How deep into the picture the border reaches.
int borderBand(cv::Size size)
{
    return std::max(2, qRound(std::min(size.width, size.height) * 0.03));
}

BorderFit fitBorder(const cv::Mat& lab, const QRect& inside)
{
    const cv::Size size = lab.size();
    const int band = borderBand(size);
    BorderFit fit;
    const std::vector<cv::Point> all =
        borderSamples(size, band, std::clamp(inside.bottom(), band, size.height));
    fit.sampled = all.size();
    fit.samples = all;
    fit.plane = fitPlane(fit.samples, lab);
    for (int round = 0; round < 2; ++round) {
        std::vector<float> residuals;
        residuals.reserve(fit.samples.size());
        for (const cv::Point& p : fit.samples)
            residuals.push_back(distance(lab.at<cv::Vec3f>(p), fit.plane.at(p.x, p.y)));
        std::vector<float> sorted = residuals;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const float median = sorted[sorted.size() / 2];
        const float keep = std::max(4.0f, 3.0f * median);
        std::vector<cv::Point> kept;
        for (std::size_t i = 0; i < fit.samples.size(); ++i)
            if (residuals[i] <= keep)
                kept.push_back(fit.samples[i]);
        if (kept.size() < 12)
            break;
        fit.samples = std::move(kept);
        fit.plane = fitPlane(fit.samples, lab);
        fit.noise = std::max(4.0f, 2.5f * median);
    }
    return fit;
}

// How far the backdrop around the head strays from one plane of colour: the
// largest mean distance of a block beside or above the head. Blocks are big
// enough that creases and noise average out; a flag or a cupboard does not.
float backdropSpread(const cv::Mat& lab, const Plane& plane, const QRect& face)
{
    const cv::Size size = lab.size();
    const int block = std::max(8, face.width() / 3);
    // Not the head with its hair, nor the shoulders, which widen from about a
    // face's width beside the chin; below them nothing is backdrop.
    const QPointF head = QRectF(face).center() - QPointF(0, 0.15 * face.height());
    const double rx = 0.9 * face.width(), ry = 1.05 * face.height();
    const double chin = face.bottom() - 0.1 * face.height();
    const int below = std::min(size.height, face.bottom() + face.height() * 4 / 5);
    const auto isBackdrop = [&](int x, int y) {
        const double ex = (x - head.x()) / rx, ey = (y - head.y()) / ry;
        if (ex * ex + ey * ey <= 1.0)
            return false;
        return y < chin || std::abs(x - head.x()) > 1.1 * face.width() + 0.5 * (y - chin);
    };
    float spread = 0.0f;
    for (int by = 0; by + block / 2 < below; by += block)
        for (int bx = 0; bx + block / 2 < size.width; bx += block) {
            cv::Vec3f sum;
            int count = 0;
            for (int y = by; y < std::min(by + block, below); ++y)
                for (int x = bx; x < std::min(bx + block, size.width); ++x) {
                    if (!isBackdrop(x, y))
                        continue;
                    sum += lab.at<cv::Vec3f>(y, x) - plane.at(float(x), float(y));
                    ++count;
                }
            if (count * 4 >= block * block)
                spread = std::max(spread, distance(sum / float(count), cv::Vec3f()));
        }
    return spread;
}

cv::Mat ellipseMask(cv::Size size, const QRect& face, double rx, double ry)
{
    cv::Mat mask(size, CV_8U, cv::Scalar(0));
    const QPointF c = QRectF(face).center();
    cv::ellipse(
        mask, cv::Point(qRound(c.x()), qRound(c.y())),
        cv::Size(std::max(1, qRound(face.width() * rx)), std::max(1, qRound(face.height() * ry))),
        0, 0, 360, cv::Scalar(255), cv::FILLED);
    return mask;
}

// The photo in Lab, the lightness scaled as the colours are.
cv::Mat labOf(const QImage& rgbImage)
{
    const cv::Mat rgb(rgbImage.height(), rgbImage.width(), CV_8UC3,
                      const_cast<uchar*>(rgbImage.constBits()),
                      static_cast<size_t>(rgbImage.bytesPerLine()));
    cv::Mat rgbF, lab;
    rgb.convertTo(rgbF, CV_32FC3, 1.0 / 255.0);
    cv::cvtColor(rgbF, lab, cv::COLOR_RGB2Lab);
    return lab;
}

} // namespace

double measureUnevenness(const QImage& photo, const QRect& face)
{
    const QRect inside = face.intersected(photo.rect());
    if (photo.isNull() || inside.width() < 8 || inside.height() < 8)
        return 0.0;
    const cv::Mat lab = labOf(photo.convertToFormat(QImage::Format_RGB888));
    return backdropSpread(lab, fitBorder(lab, inside).plane, inside);
}

BackdropResult cutOutBackdrop(const QImage& photo, const QRect& face, QRgb target, bool force)
{
    BackdropResult result;
    result.photo = photo;
    const QRect inside = face.intersected(photo.rect());
    if (photo.isNull() || inside.width() < 8 || inside.height() < 8)
        return result;

    const QImage rgbImage = photo.convertToFormat(QImage::Format_RGB888);
    const cv::Mat rgb(rgbImage.height(), rgbImage.width(), CV_8UC3,
                      const_cast<uchar*>(rgbImage.constBits()),
                      static_cast<size_t>(rgbImage.bytesPerLine()));
    const cv::Size size = rgb.size();
    const cv::Mat lab = labOf(rgbImage);
    cv::Mat rgbF;
    rgb.convertTo(rgbF, CV_32FC3);

    const BorderFit fit = fitBorder(lab, inside);
    const int band = borderBand(size);
    const std::vector<cv::Point>& samples = fit.samples;
    const Plane& labPlane = fit.plane;
    const float noise = fit.noise;
    const Plane rgbPlane = fitPlane(samples, rgbF);
    const double backdropShare = double(samples.size()) / double(fit.sampled);

    // How far each pixel lies from the backdrop.
    cv::Mat dist(size, CV_32F);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            dist.at<float>(y, x) = distance(lab.at<cv::Vec3f>(y, x), labPlane.at(x, y));
    const float threshold = std::max(8.0f, 2.0f * noise);

    // The first mask: backdrop-coloured pixels probably backdrop, the rest
    // probably subject; the backdrop-coloured border surely backdrop, the
    // face and the body below it surely subject.
    const cv::Mat core = ellipseMask(size, inside, 0.40, 0.45);
    cv::Mat mask(size, CV_8U);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const bool near = dist.at<float>(y, x) < threshold;
            const bool border = y < band || x < band || x >= size.width - band;
            mask.at<uchar>(y, x) = near ? (border ? cv::GC_BGD : cv::GC_PR_BGD) : cv::GC_PR_FGD;
        }
    mask.setTo(cv::GC_FGD, core);
    const int bodyHalf = std::max(1, qRound(inside.width() * 0.25));
    const int bodyX = qRound(QRectF(inside).center().x());
    cv::rectangle(mask, cv::Point(bodyX - bodyHalf, inside.bottom()),
                  cv::Point(bodyX + bodyHalf, size.height - 1), cv::Scalar(cv::GC_FGD), cv::FILLED);

    // Refined on the smaller picture.
    const double scale = std::min(1.0, double(kWorkWidth) / size.width);
    const cv::Size workSize(std::max(1, qRound(size.width * scale)),
                            std::max(1, qRound(size.height * scale)));
    cv::Mat work, workMask;
    cv::resize(rgb, work, workSize, 0, 0, cv::INTER_AREA);
    cv::resize(mask, workMask, workSize, 0, 0, cv::INTER_NEAREST);
    cv::Mat bgdModel, fgdModel;
    cv::grabCut(work, workMask, cv::Rect(), bgdModel, fgdModel, 3, cv::GC_INIT_WITH_MASK);
    cv::Mat subject = (workMask == cv::GC_FGD) | (workMask == cv::GC_PR_FGD);

    // Only what hangs together with the face and body is the subject.
    cv::Mat labels;
    const int count = cv::connectedComponents(subject, labels, 8, CV_32S);
    cv::Mat seedSmall;
    cv::resize(core, seedSmall, workSize, 0, 0, cv::INTER_NEAREST);
    std::vector<bool> keepLabel(static_cast<std::size_t>(count), false);
    for (int y = 0; y < workSize.height; ++y)
        for (int x = 0; x < workSize.width; ++x)
            if (seedSmall.at<uchar>(y, x))
                keepLabel[static_cast<std::size_t>(labels.at<int>(y, x))] = true;
    for (int y = 0; y < workSize.height; ++y)
        for (int x = 0; x < workSize.width; ++x) {
            const int l = labels.at<int>(y, x);
            subject.at<uchar>(y, x) = (l > 0 && keepLabel[static_cast<std::size_t>(l)]) ? 255 : 0;
        }
    // Backdrop-coloured patches enclosed by the subject (highlights on
    // clothes) are the subject's: the backdrop reaches the top or the sides
    // above the shoulders.
    const cv::Mat rest = subject == 0;
    const int restCount = cv::connectedComponents(rest, labels, 4, CV_32S);
    std::vector<bool> reachesEdge(static_cast<std::size_t>(restCount), false);
    for (int x = 0; x < workSize.width; ++x)
        reachesEdge[static_cast<std::size_t>(labels.at<int>(0, x))] = true;
    const int sideBottom = std::clamp(qRound(inside.bottom() * scale), 1, workSize.height);
    for (int y = 0; y < sideBottom; ++y) {
        reachesEdge[static_cast<std::size_t>(labels.at<int>(y, 0))] = true;
        reachesEdge[static_cast<std::size_t>(labels.at<int>(y, workSize.width - 1))] = true;
    }
    for (int y = 0; y < workSize.height; ++y)
        for (int x = 0; x < workSize.width; ++x) {
            const int l = labels.at<int>(y, x);
            if (l > 0 && !reachesEdge[static_cast<std::size_t>(l)])
                subject.at<uchar>(y, x) = 255;
        }

    // A soft edge at full size: the outline, blurred, mixed in the edge band
    // with how far each pixel's colour lies from the backdrop.
    cv::Mat alpha;
    cv::resize(subject, alpha, size, 0, 0, cv::INTER_LINEAR);
    alpha.convertTo(alpha, CV_32F, 1.0 / 255.0);
    const double sigma = std::max(0.8, 0.6 / scale);
    cv::GaussianBlur(alpha, alpha, cv::Size(), sigma);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            float& a = alpha.at<float>(y, x);
            if (a <= 0.002f || a >= 0.998f)
                continue;
            const float byColour = std::clamp(
                (dist.at<float>(y, x) - 0.5f * threshold) / (1.5f * threshold), 0.0f, 1.0f);
            a = 0.5f * a + 0.5f * byColour;
        }
    alpha.setTo(1.0f, core);

    // Doubt: the backdrop reaching into the face, or too little of it seen.
    const cv::Mat faceBox = ellipseMask(size, inside, 0.45, 0.5);
    const cv::Mat ring = faceBox & ~core;
    const int ringPixels = std::max(1, cv::countNonZero(ring));
    const double faceLost = double(cv::countNonZero((alpha < 0.5f) & ring)) / ringPixels;
    const double faceLikeBackdrop = double(cv::countNonZero((dist < threshold) & faceBox)) /
                                    std::max(1, cv::countNonZero(faceBox));
    const double backdropSeen = double(cv::countNonZero(alpha < 0.5f)) / double(size.area());
    if (faceLost > 0.05 || faceLikeBackdrop > 0.25)
        result.reason = kvTr("背景与面部难以分开");
    else if (backdropSpread(lab, labPlane, inside) > kBackdropUnevenMax)
        result.reason = kvTr("背景不均匀");
    else if (backdropShare < 0.5 || backdropSeen < 0.08)
        result.reason = kvTr("可见的背景太少");
    if (!result.reason.isEmpty() && !force) {
        result.verdict = BackdropVerdict::Doubtful;
        return result;
    }

    // The subject's own colour under a mixed pixel, laid on the new colour.
    const cv::Vec3f colour(float(qRed(target)), float(qGreen(target)), float(qBlue(target)));
    QImage out(size.width, size.height, QImage::Format_RGB888);
    QImage alphaImage(size.width, size.height, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height; ++y) {
        uchar* o = out.scanLine(y);
        uchar* ao = alphaImage.scanLine(y);
        const uchar* s = rgb.ptr<uchar>(y);
        for (int x = 0; x < size.width; ++x) {
            const float a = alpha.at<float>(y, x);
            ao[x] = static_cast<uchar>(std::lround(a * 255.0f));
            for (int c = 0; c < 3; ++c) {
                float v;
                if (a >= 0.999f)
                    v = s[3 * x + c];
                else if (a <= 0.004f)
                    v = colour[c];
                else {
                    const float back = rgbPlane.at(float(x), float(y))[c];
                    const float fore =
                        std::clamp((float(s[3 * x + c]) - (1.0f - a) * back) / a, 0.0f, 255.0f);
                    v = a * fore + (1.0f - a) * colour[c];
                }
                o[3 * x + c] = static_cast<uchar>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
        }
    }
    result.verdict =
        result.reason.isEmpty() ? BackdropVerdict::Replaced : BackdropVerdict::Doubtful;
    result.photo = out.convertToFormat(photo.format());
    result.alpha = alphaImage;
    return result;
}

} // namespace kelvora::vision
