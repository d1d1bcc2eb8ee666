// MAGMODELMOD: one World Magnetic Model main-field model at a time, loaded
// from a coefficient file, and the synthesis of the field at a point.
#pragma once

#include <string_view>

namespace MAGMODELMOD {

inline constexpr int kMaxDegree = 12;
inline constexpr int kSize = kMaxDegree + 1;

// The module's state, one for the whole program, all zero at start. Square
// tables are indexed [i][j] for element (i, j). GaussCoef, SecularCoef and
// TimeCoef pack g(n,m) at (n, m) and h(n,m), m >= 1, at (m - 1, n).
struct ModelState {
  double GaussCoef[kSize][kSize];       // g and h times the Schmidt factors
  double SecularCoef[kSize][kSize];     // their yearly change, likewise
  double TimeCoef[kSize][kSize];        // adjusted to LastTime
  double SchmidtFactor[kSize][kSize];   // S(n,m) at (n, m)
  double RecursionConst[kSize][kSize];  // K(n,m) at (n, m)
  double Legendre[kSize][kSize];        // P(n,m) of the last colatitude
  double LegendreDeriv[kSize][kSize];   // dP(n,m)/dtheta, likewise
  double SinMLon[kSize];                // sin(m * last longitude)
  double CosMLon[kSize];                // cos(m * last longitude)
  double PoleLegendre[kSize];           // pole values PP(n)
  double DegreeFactor[kSize];           // n + 1
  double OrderFactor[kSize];            // m
  double LastAlt;                       // cache keys of the last synthesis
  double LastLat;
  double LastTime;
};

// Read-only view of the state, for tests and diagnostics.
const ModelState& State();

// Loads the coefficient file at `path` (trailing blanks are not part of it)
// and returns the model's epoch, the first value of its header line.
//
// The records (n, m, g, h, dg, dh, one free-form read each) are read until
// one cannot be read; records with m > n, with a degree above 12 or with a
// negative order are passed over. The coefficient tables are cleared once
// the header has been read, so coefficients the file lacks are zero.
//
// A header whose first value cannot be read (an empty file, a word) leaves
// the state unchanged and returns NaN. A file that cannot be opened ends
// the program through the fatal input/output error report, unless
// `openError` is given: it then receives the errno (0 after a good open),
// the state is unchanged and NaN is returned.
double LoadCoefficients(std::string_view path, int* openError = nullptr);

// The field of the loaded model at a geodetic point (altitude in km above
// the WGS-84 ellipsoid, latitude and longitude in degrees) and decimal year
// `time`; `epoch` is the value LoadCoefficients returned. Declination and
// inclination in degrees, total intensity in nT, grid variation in degrees
// or -999.0 where |latitude| < 55. With no model loaded since the program
// started the total intensity is 0.
void ComputeField(double altitude, double latitude, double longitude, double time,
                  double& declination, double& inclination, double& totalIntensity,
                  double& gridVariation, double epoch);

// The grid variation that ComputeField gives for a declination at a point.
double GridVariation(double latitude, double longitude, double declination);

}  // namespace MAGMODELMOD
