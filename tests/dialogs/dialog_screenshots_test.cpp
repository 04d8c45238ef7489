// dialog-screenshots on the Linux window layer and dialog-parity-compare:
// the program runs both dialogs off screen (no display; its own thread timer
// drives them) and writes the same bytes on every run; the comparison holds
// on two equal runs, and of the differences planted in a copy it rejects
// those in control rectangles, view icons and row background, and only
// counts those in the text.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A folder of this process's own: runs of the test side by side do not mix.
const fs::path kWork = fs::path(KW_WORK_DIR) / std::to_string(getpid());

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Result {
  int code;
  std::string out;
};

Result Run(const std::string& command) {
  const fs::path out = kWork / "output.txt";
  int code = Shell(command + " >'" + out.string() + "' 2>&1 </dev/null");
  return Result{code, Read(out)};
}

// The program, off screen, into a fresh folder.
Result Screenshots(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  return Run(std::string("env -u DISPLAY '") + KW_SCREENSHOTS + "' --parity '" + folder.string() +
             "'");
}

Result Compare(const fs::path& reference, const fs::path& other) {
  return Run(std::string("'") + KW_PARITY_COMPARE + "' '" + reference.string() + "' '" +
             other.string() + "'");
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& png) {
  auto be = [&](size_t at) {
    return (int)((uint8_t)png[at] << 24 | (uint8_t)png[at + 1] << 16 | (uint8_t)png[at + 2] << 8 |
                 (uint8_t)png[at + 3]);
  };
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
  return {be(16), be(20)};
}

// The "window W H" line of a layout file.
std::pair<int, int> LayoutWindow(const std::string& layout) {
  std::istringstream in(layout);
  std::string kind;
  int w = 0, h = 0;
  in >> kind >> w >> h;
  return kind == "window" ? std::make_pair(w, h) : std::make_pair(0, 0);
}

const char* const kFiles[] = {"schedule-list.png",   "schedule-list.layout",
                              "schedule-property.png", "schedule-property.layout",
                              "rows.ppm",            "rows.layout"};

Result g_first;
Result g_second;

// Both runs, made once for the whole program; the folder goes when every
// test passed.
class Runs : public ::testing::Environment {
 public:
  void SetUp() override {
    fs::create_directories(kWork);
    g_first = Screenshots(kWork / "first");
    g_second = Screenshots(kWork / "second");
  }
  void TearDown() override {
    if (::testing::UnitTest::GetInstance()->Passed()) fs::remove_all(kWork);
  }
};
::testing::Environment* const kRuns = ::testing::AddGlobalTestEnvironment(new Runs);

TEST(DialogScreenshots, RunOffScreenAndRepeatTheirBytes) {
  ASSERT_EQ(0, g_first.code) << g_first.out;
  ASSERT_EQ(0, g_second.code) << g_second.out;
  for (const char* name : kFiles) {
    std::string bytes = Read(kWork / "first" / name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(bytes == Read(kWork / "second" / name)) << name << " differs between two runs";
  }
  // A picture is the whole window, as large as its rectangle.
  for (const char* dialog : {"schedule-list", "schedule-property"}) {
    std::pair<int, int> size = PngSize(Read(kWork / "first" / (std::string(dialog) + ".png")));
    EXPECT_NE(0, size.first) << dialog;
    EXPECT_EQ(LayoutWindow(Read(kWork / "first" / (std::string(dialog) + ".layout"))), size)
        << dialog;
  }
}

// rows.ppm as pixels, and back.
struct Ppm {
  explicit Ppm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    header = bytes.substr(0, (size_t)in.tellg());
    rgb = bytes.substr(header.size());
  }
  uint32_t At(int x, int y) const {
    size_t i = ((size_t)y * width + x) * 3;
    return (uint32_t)(uint8_t)rgb[i] << 16 | (uint32_t)(uint8_t)rgb[i + 1] << 8 | (uint8_t)rgb[i + 2];
  }
  void Set(int x, int y, uint32_t p) {
    size_t i = ((size_t)y * width + x) * 3;
    rgb[i] = (char)(p >> 16);
    rgb[i + 1] = (char)(p >> 8);
    rgb[i + 2] = (char)p;
  }
  std::string Bytes() const { return header + rgb; }

  int width = 0;
  int height = 0;
  std::string header;
  std::string rgb;
};

// Changes one pixel of rows.ppm: x and y as fractions of the first row
// height h (rows.layout: the first row starts at 0 and is h high), turned to
// a colour no row uses.
void PlantRowPixel(const fs::path& folder, double xInRows, double yInRows) {
  std::string layout = Read(folder / "rows.layout");
  std::istringstream lines(layout);
  std::string line;
  std::getline(lines, line);  // picture
  std::getline(lines, line);  // row 0 normal L T R B
  std::istringstream row(line);
  std::string kind, state;
  int rule, left, top, right, bottom;
  row >> kind >> rule >> state >> left >> top >> right >> bottom;
  int h = bottom - top;
  Ppm ppm(Read(folder / "rows.ppm"));
  int x = (int)(xInRows * h), y = (int)(yInRows * h);
  ASSERT_LT(x, ppm.width);
  ASSERT_NE(0x123457u, ppm.At(x, y));
  ppm.Set(x, y, 0x123457);
  Write(folder / "rows.ppm", ppm.Bytes());
}

// Replaces the first line of a layout file that starts with prefix.
void EditLayoutLine(const fs::path& file, const std::string& prefix, const std::string& now) {
  std::string text = Read(file);
  size_t at = text.find(prefix);
  ASSERT_NE(std::string::npos, at) << prefix;
  size_t end = text.find('\n', at);
  Write(file, text.substr(0, at) + now + text.substr(end));
}

struct Plant {
  const char* name;
  std::function<void(const fs::path&)> change;
  int exitCode;
  const char* says;  // in the comparison's output
};
void PrintTo(const Plant& p, std::ostream* os) { *os << p.name; }

class ParityCompare : public ::testing::TestWithParam<Plant> {};

TEST_P(ParityCompare, JudgesWhatWasPlanted) {
  ASSERT_EQ(0, g_first.code) << g_first.out;
  const Plant& plant = GetParam();
  fs::path copy = kWork / (std::string("planted-") + plant.name);
  fs::remove_all(copy);
  fs::copy(kWork / "first", copy);
  plant.change(copy);
  Result r = Compare(kWork / "second", copy);
  EXPECT_EQ(plant.exitCode, r.code) << r.out;
  EXPECT_NE(std::string::npos, r.out.find(plant.says)) << r.out;
}

// The time of day is centred in the sixth to tenth cells of a row: half way,
// 7.5 cells from the left, lies inside its text; the top right corner of a
// row is background; the middle of the first cell is the first view's icon.
INSTANTIATE_TEST_SUITE_P(
    Plants, ParityCompare,
    ::testing::Values(
        Plant{"Nothing", [](const fs::path&) {}, 0, "text boxes: 0 of"},
        Plant{"ControlMoved",
              [](const fs::path& f) {
                EditLayoutLine(f / "schedule-property.layout", "control 1543 ",
                               "control 1543 SysListView32 120 11 224 159");
              },
              1, "DIFFERS: control"},
        Plant{"ClientAreaMoved",
              [](const fs::path& f) {
                EditLayoutLine(f / "schedule-list.layout", "client ", "client 4 22 482 252");
              },
              1, "DIFFERS: client area"},
        Plant{"IconPixel", [](const fs::path& f) { PlantRowPixel(f, 0.5, 0.5); }, 1,
              "DIFFERS: view cells differ at"},
        Plant{"BackgroundPixel", [](const fs::path& f) { PlantRowPixel(f, 12.8, 0); }, 1,
              "DIFFERS: background differs at"},
        Plant{"TextPixel", [](const fs::path& f) { PlantRowPixel(f, 7.5, 0.5); }, 0,
              "text boxes: 1 of"},
        Plant{"PictureMissing",
              [](const fs::path& f) { fs::remove(f / "schedule-property.png"); }, 1,
              "cannot read the picture"}),
    [](const ::testing::TestParamInfo<Plant>& info) { return std::string(info.param.name); });

}  // namespace
