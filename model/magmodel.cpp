#include "model/magmodel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/rtl/fatal.h"
#include "platform/rtl/textfile.h"

namespace MAGMODELMOD {

namespace {

// The unit the loader reads coefficient files on; it is open only while a
// load runs.
constexpr int kCoefficientUnit = 91;

constexpr double kDeg = 0.017453292519943295;  // pi / 180
constexpr double kA2 = 40680631.59076899;      // a^2, a = 6378.137 km (WGS-84)
constexpr double kB2 = 40408299.98408706;      // b^2, b = 6356.7523142 km
constexpr double kC2 = 272331.6066819355;      // A2 - B2
constexpr double kA4 = 1654913786623872.2;     // A2 * A2
constexpr double kC4 = 22083079019902.25;      // A2 * A2 - B2 * B2
constexpr double kRe = 6371.2;                 // geomagnetic reference radius, km
constexpr double kNoGridVariation = -999.0;
constexpr double kGridLatitude = 55.0;
constexpr double kNoKey = -1000.0;

ModelState g_state;
bool g_constantsReady = false;  // the Schmidt factors and K do not depend on the file

void SetConstants(ModelState& s) {
  s.SchmidtFactor[0][0] = 1.0;
  for (int n = 1; n <= kMaxDegree; ++n) {
    s.SchmidtFactor[n][0] = s.SchmidtFactor[n - 1][0] * static_cast<double>(2 * n - 1) / static_cast<double>(n);
    for (int m = 1; m <= n; ++m) {
      const int j = m == 1 ? 2 : 1;
      s.SchmidtFactor[n][m] = s.SchmidtFactor[n][m - 1] *
                              std::sqrt(static_cast<double>((n - m + 1) * j) / static_cast<double>(n + m));
    }
    for (int m = 0; m <= n; ++m) {
      s.RecursionConst[n][m] = static_cast<double>((n - 1) * (n - 1) - m * m) /
                               static_cast<double>((2 * n - 1) * (2 * n - 3));
    }
    s.DegreeFactor[n] = n + 1;
    s.OrderFactor[n] = n;
  }
}

// The sums over degrees 1 to 12 and their orders, each term in turn: the
// Legendre functions when the point is new, the time-adjusted coefficients
// when the time is new, then the term's share of Br, Bt and Bp. The two
// choices are made once per call, outside the loops.
template <bool kNewPoint, bool kNewTime>
void Sum(ModelState& s, double ct, double st, double aor, double dt, double& brOut, double& btOut,
         double& bpOut) {
  auto& P = s.Legendre;
  auto& dP = s.LegendreDeriv;
  auto& TC = s.TimeCoef;
  const auto& K = s.RecursionConst;
  const auto& C = s.GaussCoef;
  const auto& CD = s.SecularCoef;
  const double* cm = s.CosMLon;
  const double* sm = s.SinMLon;
  double br = 0, bt = 0, bp = 0;
  double ar = aor * aor * aor;
  for (int n = 1; n <= kMaxDegree; ++n) {
    if (n > 1) ar *= aor;
    const double df = s.DegreeFactor[n];
    // One term of the sums; the orders come in turn, 0 to n.
    auto term = [&](int m) {
      if constexpr (kNewTime) {
        TC[n][m] = C[n][m] + dt * CD[n][m];
        if (m != 0) TC[m - 1][n] = C[m - 1][n] + dt * CD[m - 1][n];
      }
      const double par = ar * P[n][m];
      double t1, t2;
      if (m == 0) {
        t1 = TC[n][0] * cm[0];
        t2 = TC[n][0] * sm[0];
      } else {
        const double g = TC[n][m], h = TC[m - 1][n];
        t1 = g * cm[m] + h * sm[m];
        t2 = g * sm[m] - h * cm[m];
      }
      bt = bt - ar * t1 * dP[n][m];
      bp = bp + s.OrderFactor[m] * t2 * par;
      br = br + df * t1 * par;
    };
    if constexpr (kNewPoint) {
      if (n == 1) {
        P[1][0] = ct * P[0][0];
        dP[1][0] = ct * dP[0][0] - st * P[0][0];
      }
    }
    if (n == 1) term(0);
    for (int m = n == 1 ? 1 : 0; m < n; ++m) {
      if constexpr (kNewPoint) {
        // For m = n-1, P(n-2, m) lies above the diagonal: the recursion reads
        // it as zero, which it is, since the tables start at zero and nothing
        // else writes there.
        P[n][m] = ct * P[n - 1][m] - K[n][m] * P[n - 2][m];
        dP[n][m] = ct * dP[n - 1][m] - st * P[n - 1][m] - K[n][m] * dP[n - 2][m];
      }
      term(m);
    }
    if constexpr (kNewPoint) {
      P[n][n] = st * P[n - 1][n - 1];
      dP[n][n] = st * dP[n - 1][n - 1] + ct * P[n - 1][n - 1];
    }
    term(n);
  }
  brOut = br;
  btOut = bt;
  bpOut = bp;
}

}  // namespace

const ModelState& State() { return g_state; }

double LoadCoefficients(std::string_view path, int* openError) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  const int err = rtl::OpenUnit(kCoefficientUnit, path);
  if (openError != nullptr) *openError = err;
  if (err != 0) {
    if (openError != nullptr) return kNaN;
    rtl::FatalIoError(std::strerror(err), path);
  }

  double epoch = 0.0;
  {
    rtl::ListRead header(kCoefficientUnit);
    header.Item(epoch);
    if (header.Status() != rtl::IoStatus::Ok || header.Values() != 1) {
      header.Finish();
      rtl::CloseUnit(kCoefficientUnit);
      return kNaN;  // nothing changed: the model loaded before stays
    }
  }

  ModelState& s = g_state;
  s.SinMLon[0] = 0.0;
  s.CosMLon[0] = 1.0;
  s.Legendre[0][0] = 1.0;
  s.LegendreDeriv[0][0] = 0.0;
  s.PoleLegendre[0] = 1.0;
  // Cleared so that a file lacking coefficients never inherits another
  // model's values.
  std::memset(s.GaussCoef, 0, sizeof s.GaussCoef);
  std::memset(s.SecularCoef, 0, sizeof s.SecularCoef);

  for (;;) {
    rtl::ListRead rec(kCoefficientUnit);
    std::int32_t nm[2] = {0, 0};
    double c[4] = {0, 0, 0, 0};
    rec.Items(nm, c);
    const std::int32_t n = nm[0], m = nm[1];
    const double g = c[0], h = c[1], dg = c[2], dh = c[3];
    // An empty value or a slash yields no whole record either.
    if (rec.Status() != rtl::IoStatus::Ok || rec.Values() != 6) break;
    if (m > n) continue;
    if (n > kMaxDegree || m < 0) continue;  // beyond the tables: passed over
    s.GaussCoef[n][m] = g;
    s.SecularCoef[n][m] = dg;
    if (m != 0) {
      s.GaussCoef[m - 1][n] = h;
      s.SecularCoef[m - 1][n] = dh;
    }
  }

  if (!g_constantsReady) {
    SetConstants(s);
    g_constantsReady = true;
  }
  for (int n = 1; n <= kMaxDegree; ++n) {
    for (int m = 1; m <= n; ++m) {
      s.GaussCoef[m - 1][n] *= s.SchmidtFactor[n][m];
      s.SecularCoef[m - 1][n] *= s.SchmidtFactor[n][m];
    }
    for (int m = 0; m <= n; ++m) {
      s.GaussCoef[n][m] *= s.SchmidtFactor[n][m];
      s.SecularCoef[n][m] *= s.SchmidtFactor[n][m];
    }
  }

  s.LastTime = s.LastAlt = s.LastLat = kNoKey;
  rtl::CloseUnit(kCoefficientUnit);
  return epoch;
}

double GridVariation(double latitude, double longitude, double declination) {
  if (std::fabs(latitude) < kGridLatitude) return kNoGridVariation;
  double gv = latitude > 0 ? declination - longitude : declination + longitude;
  if (gv > 180.0) gv -= 360.0;
  if (gv < -180.0) gv += 360.0;
  return gv;
}

void ComputeField(double altitude, double latitude, double longitude, double time,
                  double& declination, double& inclination, double& totalIntensity,
                  double& gridVariation, double epoch) {
  ModelState& s = g_state;
  const double dt = time - epoch;
  const double rlon = longitude * kDeg;
  const double rlat = latitude * kDeg;
  const double srlon = std::sin(rlon), crlon = std::cos(rlon);
  const double sp = std::sin(rlat), cp = std::cos(rlat);

  s.SinMLon[1] = srlon;
  s.CosMLon[1] = crlon;
  for (int m = 2; m <= kMaxDegree; ++m) {
    s.SinMLon[m] = srlon * s.CosMLon[m - 1] + crlon * s.SinMLon[m - 1];
    s.CosMLon[m] = crlon * s.CosMLon[m - 1] - srlon * s.SinMLon[m - 1];
  }

  // Geodetic to geocentric.
  const double s2 = sp * sp, c2 = cp * cp;
  const double e2 = kA2 - kC2 * s2;
  const double q = std::sqrt(e2);
  const double q1 = altitude * q;
  double q2 = (q1 + kA2) / (q1 + kB2);
  q2 = q2 * q2;
  const double ct = sp / std::sqrt(q2 * c2 + s2);
  const double st = std::sqrt(1.0 - ct * ct);
  const double r = std::sqrt(altitude * altitude + 2.0 * q1 + (kA4 - kC4 * s2) / e2);
  const double d = std::sqrt(kA2 * c2 + kB2 * s2);
  const double ca = (altitude + d) / r;
  const double sa = kC2 * cp * sp / (r * d);
  const double aor = kRe / r;

  double br = 0, bt = 0, bp = 0;
  const bool newPoint = !(altitude == s.LastAlt && latitude == s.LastLat);
  const bool newTime = time != s.LastTime;
  if (newPoint) {
    if (newTime) Sum<true, true>(s, ct, st, aor, dt, br, bt, bp);
    else Sum<true, false>(s, ct, st, aor, dt, br, bt, bp);
  } else {
    if (newTime) Sum<false, true>(s, ct, st, aor, dt, br, bt, bp);
    else Sum<false, false>(s, ct, st, aor, dt, br, bt, bp);
  }

  const auto& TC = s.TimeCoef;
  const auto& K = s.RecursionConst;
  double bpp = 0, ar;
  if (st == 0.0) {
    // At the poles the east component comes from the pole values.
    double* pp = s.PoleLegendre;
    const double* sm = s.SinMLon;
    const double* cm = s.CosMLon;
    ar = aor * aor * aor;
    for (int n = 1; n <= kMaxDegree; ++n) {
      if (n > 1) ar *= aor;
      const double t2 = TC[n][1] * sm[1] - TC[0][n] * cm[1];
      pp[n] = n == 1 ? pp[0] : ct * pp[n - 1] - K[n][1] * pp[n - 2];
      bpp = bpp + ar * s.OrderFactor[1] * pp[n] * t2;
    }
    bp = bpp;
  } else {
    bp = bp / st;
  }

  const double x = -bt * ca - br * sa;
  const double y = bp;
  const double z = bt * sa - br * ca;
  const double h2 = x * x + y * y;
  const double hi = std::sqrt(h2);
  totalIntensity = std::sqrt(h2 + z * z);
  declination = std::atan2(y, x) / kDeg;
  inclination = std::atan2(z, hi) / kDeg;
  gridVariation = GridVariation(latitude, longitude, declination);

  s.LastTime = time;
  s.LastAlt = altitude;
  s.LastLat = latitude;
}

}  // namespace MAGMODELMOD
