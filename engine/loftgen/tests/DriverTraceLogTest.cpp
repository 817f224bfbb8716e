// Trace log and progress file: the formats the application polls and the
// frame rules of the log.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "driver/TraceLog.h"

namespace {

using drivertest::fakeClock;
using drivertest::fakeNow;
using drivertest::lines;
using drivertest::readFile;
using drivertest::TempDir;

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbgSetClock(fakeClock);
    fakeNow() = 1800000000;
    dbgSnapOpen(dir.file("run_progress.txt").c_str(), dir.file("run.log").c_str());
  }
  void TearDown() override {
    dbgSnapReset();
    dbgSetClock(nullptr);
  }
  std::vector<std::string> progressLines() { return lines(readFile(dir.file("run_progress.txt"))); }
  std::string log() { return readFile(dir.file("run.log")); }

  TempDir dir;
};

struct ProgressLine {
  int value = -1, elapsed = -1, estimate = -1, stage = -1;
  double rate = -1;
  std::string name;
};

// The date and time hold padded fields, so the stage name and number are
// taken from the end of the line.
ProgressLine parse(const std::string& line) {
  ProgressLine p;
  std::sscanf(line.c_str(), "TRACE@%d %d sec %d %lf", &p.value, &p.elapsed, &p.estimate, &p.rate);
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string x; words >> x;) w.push_back(x);
  if (w.size() >= 2) {
    p.name = w[w.size() - 2];
    p.stage = std::stoi(w.back());
  }
  return p;
}

TEST_F(TraceLogTest, ProgressFileStartsWithHeaderAndEndsWithEnd) {
  dbgProgress(1, "Main", 1);
  dbgSnapClose();
  const auto l = progressLines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "START\t       Elapsed-Time    Max-Time\t   (Rate %)\tDate\t  Time\t     Function_Name");
  EXPECT_EQ(l[1].substr(0, 11), "TRACE@00010");
  EXPECT_EQ(parse(l[1]).name, "Main");
  EXPECT_EQ(parse(l[1]).stage, 1);
  EXPECT_EQ(l[2], "END");
}

TEST_F(TraceLogTest, ProgressValueBlendsShortAndLongTables) {
  struct Case { double weight; int point; int value; };
  const Case cases[] = {{0.0, 10, 104}, {1.0, 10, 100}, {0.5, 10, 102},
                        {0.0, 100, 1000}, {0.0, 1, 10}, {1.0, 55, 550}, {0.0, 55, 744}};
  for (const Case& c : cases) {
    dbgSetProgressWeight(c.weight);
    dbgProgress(c.point, "Main", 1);
  }
  const auto l = progressLines();
  ASSERT_EQ(l.size(), 1u + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(parse(l[i + 1]).value, cases[i].value) << "weight " << cases[i].weight
                                                      << " point " << cases[i].point;
}

TEST_F(TraceLogTest, EstimateFollowsElapsedTimeFromPointFifteen) {
  fakeNow() += 40;
  dbgProgress(10, "Main", 1);  // below 15: no estimate yet
  dbgProgress(20, "Main", 1);  // 40 + 2 * 80
  const auto l = progressLines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(parse(l[1]).estimate, 0);
  EXPECT_DOUBLE_EQ(parse(l[1]).rate, 0.0);
  const ProgressLine p = parse(l[2]);
  EXPECT_EQ(p.elapsed, 40);
  EXPECT_EQ(p.estimate, 200);
  EXPECT_NE(l[2].find("    20.00000  "), std::string::npos) << l[2];
}

TEST_F(TraceLogTest, FixedEstimateShowsOnEveryLine) {
  dbgSetFixedEstimate(77);
  fakeNow() += 7;
  dbgProgress(5, "Main", 1);
  dbgProgress(50, "Main", 1);
  const auto l = progressLines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(parse(l[1]).estimate, 77);
  EXPECT_EQ(parse(l[2]).estimate, 77);
  EXPECT_NEAR(parse(l[2]).rate, 700.0 / 77.0, 1e-5);
}

TEST_F(TraceLogTest, ProgressOutsideOneToHundredWritesNothing) {
  dbgProgress(0, "Main", 1);
  dbgProgress(101, "Main", 1);
  dbgProgress(-5, "Main", 1);
  EXPECT_EQ(progressLines().size(), 1u);
}

TEST_F(TraceLogTest, ProgressLoopWritesEveryPerthStep) {
  struct Case { int first, last, steps; std::vector<int> points; };
  const Case cases[] = {
      {60, 71, 24, {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}},
      {88, 92, 5, {88, 89, 90, 91, 92}},
      {88, 92, 4, {}},
  };
  for (const Case& c : cases) {
    dbgSnapOpen(dir.file("run_progress.txt").c_str(), dir.file("run.log").c_str());
    for (int d = 1; d <= c.steps; ++d) dbgProgressLoop(c.first, c.last, c.steps, d, "Loop");
    const auto l = progressLines();
    std::vector<int> points;
    for (std::size_t i = 1; i < l.size(); ++i) points.push_back(parse(l[i]).value / 10);
    EXPECT_EQ(points, c.points) << c.first << ".." << c.last << " in " << c.steps;
  }
}

TEST_F(TraceLogTest, LogWithoutFlagsHoldsOnlyStartAndEndLines) {
  dbgSnapStart(100, "quiet");
  dbgSnapInt("n=", 5);
  dbgSnapEnd();
  dbgSnapClose();
  const auto l = lines(log());
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1].rfind("/////Start LogPrint  < 0>\t", 0), 0u) << l[1];
  EXPECT_EQ(l[2].rfind("/////End LogPrint  < 0>\t", 0), 0u) << l[2];
  EXPECT_NE(l[2].find("elapse           0"), std::string::npos) << l[2];
}

TEST_F(TraceLogTest, FlaggedFrameWritesValueLinesInTheirFormats) {
  dbgSetFlag(200, true);
  dbgSnapStart(200, "outer");
  dbgSnapStart(201, "inner");  // not flagged: silent
  dbgSnapInt("hidden=", 1);
  dbgSnapEnd();
  dbgSnapInt("ncp=", 42);
  dbgSnapDbl("meanlen=", 1.5);
  dbgSnapVal(0.1);
  dbgSnapStr("name=", "cube");
  const std::int32_t ints[7] = {1, 2, 3, 4, 5, 6, 7};
  dbgSnapIntArray("ids=", ints, 7);
  const double pts[6] = {1, 2, 3, 4, 5, 6};
  dbgSnapPntArray("pnt=", pts, 2);
  dbgSnapDblArray("none=", pts, 0);
  dbgSnapEnd();
  const std::string text = log();
  EXPECT_EQ(text.find("hidden="), std::string::npos);
  EXPECT_NE(text.find("\n*outer*  1  Start\t"), std::string::npos);
  EXPECT_NE(text.find("*outer*  1\t<ncp=>          42\n"), std::string::npos);
  EXPECT_NE(text.find("*outer*  1\t<meanlen=>            1.50000000\n"), std::string::npos);
  char val[96];
  std::snprintf(val, sizeof val, "*outer*  1\t<val=>   %23.15g\n", 0.1);
  EXPECT_NE(text.find(val), std::string::npos);
  EXPECT_NE(text.find("*outer*  1\t<name=>  cube\n"), std::string::npos);
  EXPECT_NE(text.find("*outer*  1\t<ids=> \n\t    0)\t         1\t         2\t         3\t         4"
                      "\t         5\n\t    5)\t         6\t         7\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t    1)\t        4.0000000000\t        5.0000000000\t        6.0000000000\n"),
            std::string::npos);
  EXPECT_NE(text.find("*outer*  1\t<none=> \n*outer*  1  End\t"), std::string::npos);
}

TEST_F(TraceLogTest, ErrorMarksOnlyTheCurrentFrameAndOpensItsLines) {
  dbgSnapStart(300, "failing");
  dbgSnapError(999, 7);  // not the current frame: nothing
  dbgSnapInt("before=", 1);
  dbgSnapError(300, 3);
  dbgSnapInt("after=", 2);
  dbgSnapStart(301, "child");
  dbgSnapInt("child=", 3);  // the error mark is not inherited
  dbgSnapEnd();
  dbgSnapEnd();
  const std::string text = log();
  EXPECT_EQ(text.find("before="), std::string::npos);
  EXPECT_EQ(text.find("child="), std::string::npos);
  EXPECT_NE(text.find("***********Error occured  failing           3\n"), std::string::npos);
  EXPECT_NE(text.find("*failing*  1\t<after=>           2\n"), std::string::npos);
  EXPECT_NE(text.find("*failing*  1  End\t"), std::string::npos);
  EXPECT_EQ(dbgSnapDepth(), 0);
}

TEST_F(TraceLogTest, FlagTableIgnoresIdsOutsideItsRange) {
  dbgSetFlag(-1, true);
  dbgSetFlag(65536, true);
  dbgSetFlag(65535, true);
  EXPECT_FALSE(dbgFlag(-1));
  EXPECT_FALSE(dbgFlag(65536));
  EXPECT_TRUE(dbgFlag(65535));
  dbgSetFlag(65535, false);
  EXPECT_FALSE(dbgFlag(65535));
}

TEST_F(TraceLogTest, NestingBeyondTheStackStaysBalanced) {
  for (int i = 0; i < 1500; ++i) dbgSnapStart(i, "deep");
  for (int i = 0; i < 1500; ++i) dbgSnapEnd();
  EXPECT_EQ(dbgSnapDepth(), 0);
  dbgSnapEnd();  // one end too many keeps the base frame
  EXPECT_EQ(dbgSnapDepth(), 0);
}

TEST(TraceLogBeforeOpen, WritesNothingAnywhere) {
  dbgSnapReset();
  dbgSnapStart(1, "early");
  dbgSnapError(1, 5);
  dbgSnapInt("x=", 1);
  dbgSnapEnd();
  dbgProgress(50, "Main", 1);
  EXPECT_FALSE(std::filesystem::exists("dbgSnapFile.txt"));
}

}  // namespace
