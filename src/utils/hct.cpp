/*
 * Converts between sRGB colours and HCT, meaning CAM16 hue and chroma plus CIE L* as tone, under
 * one fixed set of viewing conditions. fromArgb runs the forward path. It linearizes the bytes,
 * goes from sRGB to XYZ to CAM16 cone space, adapts and compresses each channel, then reads hue,
 * chroma and lightness J; tone comes straight from XYZ's Y. toArgb runs the chain backwards: tone
 * fixes the target luminance, solveLightness searches the J that gives it, and a bisection on
 * chroma falls back to the strongest colour inside the sRGB gamut. Both directions share the
 * Viewing constants built on first use.
 */
#include "utils/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Hct {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// Row-major matrix times column vector: row r of m dotted with v gives component r.
Vec3 mul(const Mat3 &m, const Vec3 &v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Adjugate over determinant: each entry is a 2x2 cofactor of the transposed position, divided by
// det.
Mat3 inverse(const Mat3 &m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {Vec3{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
            Vec3{(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
            Vec3{(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
}

// Linear sRGB (0..100) to CIE XYZ, D65, with Y of white = 100.
const Mat3 kSrgbToXyz{Vec3{0.41233895, 0.35762064, 0.18051042},
                      Vec3{0.2126, 0.7152, 0.0722},
                      Vec3{0.01932141, 0.11916382, 0.95034478}};
// Derived from kSrgbToXyz at static initialization, so the two directions are exact inverses; it
// must stay below kSrgbToXyz, since initialization inside one file follows declaration order.
const Mat3 kXyzToSrgb = inverse(kSrgbToXyz);

// CAM16 cone response matrix.
const Mat3 kXyzToCam16{Vec3{0.401288, 0.650173, -0.051461},
                       Vec3{-0.250268, 1.204414, 0.045854},
                       Vec3{-0.002079, 0.048952, 0.953127}};
// Derived the same way, and likewise depends on kXyzToCam16 being declared first.
const Mat3 kCam16ToXyz = inverse(kXyzToCam16);

// sRGB transfer curve from a byte to linear 0..100: 255 gives n = 1 and 100; small bytes use the
// straight segment, so 10 gives 0.0392 / 12.92 * 100 = 0.30.
double linearized(int component) {
    const double n = component / 255.0;
    return 100.0 * (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4));
}

// Inverse curve; the clamp keeps slightly out-of-range linear values, such as those inGamut
// tolerates, as valid bytes: 100 gives 1.055 - 0.055 = 1 and 255.
int delinearized(double linear) {
    const double n = linear / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(d * 255.0)), 0, 255);
}

// fmod keeps the sign of its first argument, so -30 stays -30 and becomes 330, while 725 becomes
// 5.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// CAM16 viewing conditions: D65 white, adapting luminance of a grey world at L* 50 under
// 200 lux (~ 11.7 cd/m2), background L* 50, average surround, no discounting.
struct Viewing {
    // Model constants derived once in the constructor and read by both conversion directions.
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    Viewing() {
        const Vec3 white{95.047, 100.0, 108.883};
        // yFromLstar(50) is about 18.42, so this is about (200 / pi) * 0.1842 = 11.73.
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 rgbW = mul(kXyzToCam16, white);
        const double f = 0.8 + surround / 10.0;
        // With surround 2, f is 1.0, so c = 0.59 + 0.1 * 1 = 0.69 and nc = 1.
        c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        // The degree of adaptation d is kept within [0, 1].
        d = std::clamp(d, 0.0, 1.0);
        nc = f;
        // rgbD scales each cone channel so that, at full adaptation, white gives equal responses
        // of 100.
        for (int i = 0; i < 3; ++i)
            rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        flRoot = std::pow(fl, 0.25);
        // n = 18.42 / 100 = 0.184, so z is about 1.48 + 0.429 = 1.91 and nbb is about 0.725 /
        // 0.713 = 1.02.
        n = yFromLstar(backgroundLstar) / white[1];
        z = 1.48 + std::sqrt(n);
        nbb = 0.725 / std::pow(n, 0.2);
        ncb = nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double af = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * af / (af + 27.13);
        }
        // Achromatic response of white; fromArgb divides by it to get J, so white maps to J = 100.
        aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    }
};

// A function-local static is built on its first call, so the constructor's use of yFromLstar never
// depends on the order of static initialization.
const Viewing &viewing() {
    static const Viewing v;
    return v;
}

// Linear sRGB of the CAM16 colour with lightness J, chroma C and hue h.
Vec3 linearRgbFromCam16(double j, double chroma, double hueRadians) {
    const Viewing &vc = viewing();
    // Zero chroma or zero J give alpha 0, which avoids dividing by sqrt(0).
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    // Undoes fromArgb's alpha = t^0.9 * (1.64 - 0.29^n)^0.73.
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hueRadians), hCos = std::cos(hueRadians);
    // Solves for the magnitude of the opponent vector (a, b) that yields this chroma and
    // achromatic response at this hue.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos, b = gamma * hSin;
    // Undoes the linear mix from which fromArgb forms p2, a and b.
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                    (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF;
    for (int i = 0; i < 3; ++i) {
        // Inverse of the 400 * x / (x + 27.13) compression; max keeps the pow argument
        // non-negative.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        // The compression is applied to |value|, so the sign is put back after the power.
        const double rgbC = (rgbA[i] < 0 ? -1.0 : 1.0) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        rgbF[i] = rgbC / vc.rgbD[i];
    }
    // Cone space back to XYZ, then to linear sRGB.
    return mul(kXyzToSrgb, mul(kCam16ToXyz, rgbF));
}

// The Y row of kSrgbToXyz sums to 1, so equal channels v give luminance v.
double luminance(const Vec3 &linearRgb) {
    return kSrgbToXyz[1][0] * linearRgb[0] + kSrgbToXyz[1][1] * linearRgb[1] + kSrgbToXyz[1][2] * linearRgb[2];
}

bool inGamut(const Vec3 &linearRgb) {
    constexpr double eps = 1e-7;
    for (double v : linearRgb) {
        // The tolerance accepts rounding noise at 0 and 100; a NaN channel fails both comparisons
        // and is rejected.
        if (!(v >= -eps && v <= 100.0 + eps))
            return false;
    }
    return true;
}

// The colour of hue h and chroma C whose luminance is y: J is found by Newton steps on
// Y ~ J^2. Returns false when it does not settle (far out of gamut).
bool solveLightness(double hueRadians, double chroma, double y, Vec3 &linearRgb) {
    // Y grows roughly as J^2, so J starts at a multiple of sqrt(y); y = 100 starts at J = 110.
    double j = std::sqrt(y) * 11.0;
    for (int round = 0; round < 30; ++round) {
        linearRgb = linearRgbFromCam16(j, chroma, hueRadians);
        const double fj = luminance(linearRgb);
        // A non-finite or non-positive luminance has no usable Newton step.
        if (!std::isfinite(fj) || fj <= 0)
            return false;
        // The tolerance is relative for y above 1 and absolute below it.
        if (std::abs(fj - y) < 1e-7 * std::max(1.0, y))
            return true;
        // Newton step for f(J) = Y with Y ~ J^2, slope 2Y/J: when fj = 4y, j shrinks by 3/8 to 5/8
        // of itself.
        j -= (fj - y) * j / (2.0 * fj);
        if (!(j > 0) || !std::isfinite(j))
            return false;
    }
    // After 30 rounds the last result is accepted with a looser tolerance.
    return std::abs(luminance(linearRgb) - y) < 1e-4;
}

QRgb argbFromLinear(const Vec3 &linearRgb) {
    return qRgb(delinearized(linearRgb[0]), delinearized(linearRgb[1]), delinearized(linearRgb[2]));
}

}  // namespace

// Inverse CIE L*: L* = 50 gives ft = 66 / 116 = 0.569 and ft^3 = 0.1842, above e, so Y = 18.42.
double yFromLstar(double lstar) {
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    return 100.0 * (ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa);
}

// Cube root above e, straight segment below; Y = 100 gives t = 1, f = 1 and L* = 100.
double lstarFromY(double y) {
    const double t = y / 100.0;
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double f = t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

Color fromArgb(QRgb argb) {
    const Vec3 linear{linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
    const Vec3 xyz = mul(kSrgbToXyz, linear);
    const Viewing &vc = viewing();
    const Vec3 rgbC = mul(kXyzToCam16, xyz);
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * rgbC[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        // Channels are compressed by magnitude with their sign kept, the counterpart of
        // linearRgbFromCam16's expansion.
        rgbA[i] = (d < 0 ? -1.0 : 1.0) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    // atan2 returns (-180, 180] degrees, which sanitizeDegrees moves into [0, 360).
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    Color out;
    out.hue = hue;
    out.chroma = alpha * std::sqrt(j / 100.0);
    // Tone is read from XYZ's Y, not from J, so it matches yFromLstar in toArgb.
    out.tone = lstarFromY(xyz[1]);
    return out;
}

QRgb toArgb(double hue, double chroma, double tone) {
    // Near-zero chroma or a tone at either end is drawn as grey from the tone alone: tone 0 gives
    // 0 and tone 100 gives 255.
    if (chroma < 1e-4 || tone < 1e-4 || tone > 99.9999) {
        const int grey = delinearized(yFromLstar(std::clamp(tone, 0.0, 100.0)));
        return qRgb(grey, grey, grey);
    }
    // The hue is normalized first, so 370 becomes 10 degrees.
    const double hueRadians = sanitizeDegrees(hue) * kPi / 180.0;
    const double y = yFromLstar(tone);
    Vec3 linear;
    if (solveLightness(hueRadians, chroma, y, linear) && inGamut(linear))
        return argbFromLinear(linear);
    // Out of gamut: the highest chroma that still fits, by bisection (grey always fits).
    double lo = 0.0, hi = chroma;
    // Equal linear channels y have luminance y and lie inside 0..100, so this grey is in gamut and
    // stands when no chroma fits.
    Vec3 best{y, y, y};  // grey of luminance y
    // Bisection keeps lo fitting and hi not fitting, halving the gap each round until 50 rounds or
    // a width of 1e-9.
    for (int i = 0; i < 50 && hi - lo > 1e-9; ++i) {
        const double mid = 0.5 * (lo + hi);
        Vec3 candidate;
        if (solveLightness(hueRadians, mid, y, candidate) && inGamut(candidate)) {
            lo = mid;
            best = candidate;
        } else {
            hi = mid;
        }
    }
    return argbFromLinear(best);
}

}  // namespace Hct
