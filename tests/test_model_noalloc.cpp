// Loading a model, the field synthesis and reading a unit allocate nothing
// on the heap.
#include <gtest/gtest.h>

#include <string>

#include "model/magmodel.h"
#include "platform/rtl/textfile.h"
#include "tests/test_model_alloccount.h"

namespace {

TEST(NoAllocationTest, LoadAndSynthesis) {
  const std::string path = QUELMAR_SOURCE_DIR "/data/WMM2025.COF";
  const long before = g_allocations.load();
  const double epoch = MAGMODELMOD::LoadCoefficients(path);
  double dec, dip, f, gv;
  for (int i = 0; i < 50; ++i) {
    // new point and time, new point, new time, the same again
    MAGMODELMOD::ComputeField(i, -88.0 + 3.5 * i, -170.0 + 7 * i, 2025.0 + 0.1 * i, dec, dip, f, gv, epoch);
    MAGMODELMOD::ComputeField(i + 1, -88.0 + 3.5 * i, -170.0 + 7 * i, 2025.0 + 0.1 * i, dec, dip, f, gv, epoch);
    MAGMODELMOD::ComputeField(i + 1, -88.0 + 3.5 * i, -170.0 + 7 * i, 2026.0 + 0.1 * i, dec, dip, f, gv, epoch);
    MAGMODELMOD::ComputeField(i + 1, -88.0 + 3.5 * i, -170.0 + 7 * i, 2026.0 + 0.1 * i, dec, dip, f, gv, epoch);
  }
  MAGMODELMOD::ComputeField(0, 90, 0, 2025.0, dec, dip, f, gv, epoch);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

TEST(NoAllocationTest, UnitOpenReadRewindClose) {
  const std::string path = QUELMAR_SOURCE_DIR "/data/WMM2020.COF";
  const long before = g_allocations.load();
  ASSERT_EQ(rtl::OpenUnit(3, path), 0);
  char line[260];
  ASSERT_EQ(rtl::ReadLine(3, line, sizeof line), rtl::IoStatus::Ok);
  int records = 0;
  for (;;) {
    rtl::ListRead r(3);
    char c[1];
    if (!r.Item(c, 1)) break;
    ++records;
  }
  rtl::RewindUnit(3);
  rtl::CloseUnit(3);
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(records, 92);  // 90 records and the two lines of nines
}

}  // namespace
