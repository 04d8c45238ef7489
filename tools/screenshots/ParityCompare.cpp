// dialog-parity-compare: sets the editing dialogs of one build against
// another's, from two folders written by dialog-screenshots --parity (the
// files are described in ParityDump.h).
//
//   dialog-parity-compare [--diff FOLDER] REFERENCE OTHER
//
// REFERENCE is the Windows build's folder (run under Wine), OTHER the Linux
// build's. Four pictures: the list dialog, the property dialog, the
// property dialog with its date picker's month calendar dropped down (the
// screen under both windows), and the message box a tool asks before it
// saves. Parity holds when:
// - each picture has the same size, the same client area (place and size),
//   the same controls, in the same order, each with the same identifier,
//   class and rectangle relative to the client area, and the same popups;
// - the row drawings have the same size and rows, and equal pixels in the
//   five view cells of every row (the icons and the background around
//   them) and in the rest of the row outside its text boxes.
// A text box is the smallest rectangle around the reference's ink (what
// differs from the row's background) in the time area, or in the days area,
// grown by one pixel on each side: the other build's text must lie there
// too. The pixels inside may differ (two font renderers); their share is
// reported, as is the share of differing pixels of each whole picture, with
// the frame, the client area, every control and popup, and what lies
// outside the windows apart (a pixel counts for the popup it lies in, else
// for the smallest control). --diff writes, for each picture, one in which
// differing pixels are red over a faded copy of the reference.
//
// Exit status: 0 parity holds, 1 it does not or a file is missing or
// damaged, 2 usage error.
#include <ctype.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  std::string Text() const {
    return "(" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
           std::to_string(right) + "," + std::to_string(bottom) + ")";
  }
};

// Pixels as 0xRRGGBB, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Valid() const { return width > 0 && height > 0; }
  uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

Image ReadPpm(const std::string& path) {
  Image image;
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, &bytes) || bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6')
    return image;
  size_t at = 2;
  int fields[3] = {0, 0, 0};
  for (int& field : fields) {
    while (at < bytes.size() && (isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#')
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      else
        ++at;
    }
    while (at < bytes.size() && isdigit(bytes[at])) field = field * 10 + (bytes[at++] - '0');
  }
  ++at;  // the single white space before the pixels
  int w = fields[0], h = fields[1];
  if (w <= 0 || h <= 0 || fields[2] != 255 || bytes.size() < at + (size_t)w * h * 3) return image;
  image.width = w;
  image.height = h;
  image.pixels.resize((size_t)w * h);
  for (size_t i = 0; i < image.pixels.size(); ++i, at += 3)
    image.pixels[i] = (uint32_t)bytes[at] << 16 | (uint32_t)bytes[at + 1] << 8 | bytes[at + 2];
  return image;
}

uint32_t Little(const std::vector<unsigned char>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// Uncompressed 24- or 32-bit BMP, bottom-up or top-down.
Image ReadBmp(const std::string& path) {
  Image image;
  std::vector<unsigned char> b;
  if (!ReadFile(path, &b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') return image;
  uint32_t offset = Little(b, 10, 4);
  int w = (int32_t)Little(b, 18, 4);
  int h = (int32_t)Little(b, 22, 4);
  int bits = (int)Little(b, 28, 2);
  uint32_t compression = Little(b, 30, 4);
  bool bottomUp = h > 0;
  h = h < 0 ? -h : h;
  if (w <= 0 || h == 0 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3))
    return image;
  size_t bytesPerPixel = (size_t)bits / 8;
  size_t stride = ((size_t)w * bytesPerPixel + 3) & ~(size_t)3;
  if (b.size() < offset + stride * h) return image;
  image.width = w;
  image.height = h;
  image.pixels.resize((size_t)w * h);
  for (int y = 0; y < h; ++y) {
    size_t row = offset + stride * (size_t)(bottomUp ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      size_t p = row + (size_t)x * bytesPerPixel;
      image.pixels[(size_t)y * w + x] = (uint32_t)b[p + 2] << 16 | (uint32_t)b[p + 1] << 8 | b[p];
    }
  }
  return image;
}

Image ReadPng(const std::string& path) {
  Image image;
  png_image png;
  memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return image;
  }
  image.width = (int)png.width;
  image.height = (int)png.height;
  image.pixels.resize((size_t)image.width * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return image;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A window picture: NAME.png (Linux build) or NAME.bmp (Windows build).
Image ReadPicture(const std::string& folder, const std::string& name, std::string* path) {
  *path = folder + "/" + name + ".png";
  if (Exists(*path)) return ReadPng(*path);
  *path = folder + "/" + name + ".bmp";
  return ReadBmp(*path);
}

bool WritePng(const std::string& path, const Image& image) {
  png_image png;
  memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = (png_uint_32)image.width;
  png.height = (png_uint_32)image.height;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(image.pixels.size() * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    rgb[3 * i] = (unsigned char)(image.pixels[i] >> 16);
    rgb[3 * i + 1] = (unsigned char)(image.pixels[i] >> 8);
    rgb[3 * i + 2] = (unsigned char)image.pixels[i];
  }
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Differing pixels red, the others a faded grey copy of the reference.
Image DiffPicture(const Image& reference, const Image& other) {
  Image diff = reference;
  for (size_t i = 0; i < diff.pixels.size(); ++i) {
    uint32_t p = reference.pixels[i];
    if (p != other.pixels[i]) {
      diff.pixels[i] = 0xFF0000;
    } else {
      uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      uint32_t faded = 160 + grey * 95 / 255;
      diff.pixels[i] = faded << 16 | faded << 8 | faded;
    }
  }
  return diff;
}

// ---------------------------------------------------------------------------
// Layout files
// ---------------------------------------------------------------------------

struct Control {
  int id = 0;
  std::string cls;
  Rect rect;
  std::string Name() const { return cls + " " + std::to_string(id); }
};

struct DialogLayout {
  bool valid = false;
  int width = 0, height = 0;
  Rect client;  // in picture coordinates
  bool hasDialog = false;
  Rect dialog;  // the dialog's window in the picture (with a popup)
  std::vector<Control> controls;
  std::vector<Control> popups;  // over the dialog, in client coordinates
};

DialogLayout ReadLayout(const std::string& path) {
  DialogLayout layout;
  std::ifstream in(path);
  std::string line;
  bool window = false, client = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "window") {
      window = static_cast<bool>(fields >> layout.width >> layout.height);
    } else if (kind == "client") {
      int x, y, w, h;
      client = static_cast<bool>(fields >> x >> y >> w >> h);
      layout.client = Rect{x, y, x + w, y + h};
    } else if (kind == "dialog") {
      int x, y, w, h;
      if (!(fields >> x >> y >> w >> h)) return DialogLayout();
      layout.dialog = Rect{x, y, x + w, y + h};
      layout.hasDialog = true;
    } else if (kind == "control") {
      Control c;
      if (!(fields >> c.id >> c.cls >> c.rect.left >> c.rect.top >> c.rect.right >> c.rect.bottom))
        return DialogLayout();
      layout.controls.push_back(c);
    } else if (kind == "popup") {
      Control c;
      if (!(fields >> c.cls >> c.rect.left >> c.rect.top >> c.rect.right >> c.rect.bottom))
        return DialogLayout();
      layout.popups.push_back(c);
    } else if (!kind.empty()) {
      return DialogLayout();
    }
  }
  layout.valid = window && client;
  if (!layout.hasDialog) layout.dialog = Rect{0, 0, layout.width, layout.height};
  return layout;
}

struct Row {
  int rule = 0;
  std::string state;
  Rect rect;
  bool operator==(const Row& o) const {
    return rule == o.rule && state == o.state && rect == o.rect;
  }
};

struct RowsLayout {
  bool valid = false;
  int width = 0, height = 0;
  std::vector<Row> rows;
};

RowsLayout ReadRowsLayout(const std::string& path) {
  RowsLayout layout;
  std::ifstream in(path);
  std::string line;
  bool picture = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "picture") {
      picture = static_cast<bool>(fields >> layout.width >> layout.height);
    } else if (kind == "row") {
      Row r;
      if (!(fields >> r.rule >> r.state >> r.rect.left >> r.rect.top >> r.rect.right >>
            r.rect.bottom))
        return RowsLayout();
      layout.rows.push_back(r);
    } else if (!kind.empty()) {
      return RowsLayout();
    }
  }
  layout.valid = picture && !layout.rows.empty();
  return layout;
}

// ---------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------

struct Share {
  long differ = 0;
  long total = 0;
  void Add(bool differs) {
    ++total;
    differ += differs;
  }
  std::string Text() const {
    char text[96];
    snprintf(text, sizeof(text), "%ld of %ld pixels differ (%.2f%%)", differ, total,
             total ? 100.0 * differ / total : 0.0);
    return text;
  }
};

// Where the first few differing pixels of a class lie, for failure messages.
struct Places {
  std::vector<std::string> where;
  void Add(int x, int y, uint32_t a, uint32_t b) {
    if (where.size() >= 5) return;
    char text[80];
    snprintf(text, sizeof(text), "(%d,%d) %06X/%06X", x, y, (unsigned)a, (unsigned)b);
    where.push_back(text);
  }
  std::string Text() const {
    std::string s;
    for (const std::string& w : where) s += (s.empty() ? "" : ", ") + w;
    return s;
  }
};

class Comparison {
 public:
  Comparison(std::string reference, std::string other, std::string diffFolder)
      : ref_(std::move(reference)), other_(std::move(other)), diff_(std::move(diffFolder)) {}

  void Dialog(const char* title, const std::string& name) {
    printf("%s (%s)\n", title, name.c_str());
    DialogLayout a = ReadLayout(ref_ + "/" + name + ".layout");
    DialogLayout b = ReadLayout(other_ + "/" + name + ".layout");
    if (!a.valid || !b.valid) {
      Broken("  cannot read " + name + ".layout in " + (a.valid ? other_ : ref_));
      return;
    }
    Require(a.width == b.width && a.height == b.height,
            "window " + Size(a.width, a.height) + " / " + Size(b.width, b.height));
    Require(a.client == b.client, "client area in the window " + a.client.Text() + " / " +
                                      b.client.Text());
    size_t n = std::max(a.controls.size(), b.controls.size());
    int equal = 0;
    for (size_t i = 0; i < n; ++i) {
      if (i >= a.controls.size() || i >= b.controls.size()) {
        const Control& c = i < a.controls.size() ? a.controls[i] : b.controls[i];
        Require(false, "control " + c.Name() + " " + c.rect.Text() + " only in " +
                           (i < a.controls.size() ? "the reference" : "the other"));
        continue;
      }
      const Control& ca = a.controls[i];
      const Control& cb = b.controls[i];
      bool same = ca.id == cb.id && ca.cls == cb.cls && ca.rect == cb.rect;
      equal += same;
      Require(same, "control " + std::to_string(i + 1) + ": " + ca.Name() + " " + ca.rect.Text() +
                        " / " + cb.Name() + " " + cb.rect.Text());
    }
    Require(a.dialog == b.dialog, "dialog in the picture " + a.dialog.Text() + " / " + b.dialog.Text());
    Require(a.popups.size() == b.popups.size(), "popups: " + std::to_string(a.popups.size()) + " / " +
                                                    std::to_string(b.popups.size()));
    for (size_t i = 0; i < std::min(a.popups.size(), b.popups.size()); ++i) {
      const Control& pa = a.popups[i];
      const Control& pb = b.popups[i];
      Require(pa.cls == pb.cls && pa.rect == pb.rect,
              "popup " + pa.cls + " " + pa.rect.Text() + " / " + pb.cls + " " + pb.rect.Text());
    }
    printf("  window %s, client %s: %s; controls: %d of %zu equal\n",
           Size(a.width, a.height).c_str(), a.client.Text().c_str(),
           a.width == b.width && a.height == b.height && a.client == b.client ? "equal"
                                                                            : "NOT equal",
           equal, n);

    std::string pathA, pathB;
    Image pa = ReadPicture(ref_, name, &pathA);
    Image pb = ReadPicture(other_, name, &pathB);
    if (!pa.Valid() || !pb.Valid()) {
      Broken("  cannot read the picture " + (pa.Valid() ? pathB : pathA));
      return;
    }
    if (pa.width != pb.width || pa.height != pb.height) {
      Require(false, "window picture sizes " + Size(pa.width, pa.height) + " / " +
                         Size(pb.width, pb.height));
      return;
    }
    Share whole, frame, client, outside;
    std::vector<Share> controls(a.controls.size());
    std::vector<Share> popups(a.popups.size());
    for (int y = 0; y < pa.height; ++y) {
      for (int x = 0; x < pa.width; ++x) {
        bool differs = pa.At(x, y) != pb.At(x, y);
        whole.Add(differs);
        // A popup lies over the dialog: its pixels are its own.
        int popup = -1;
        for (size_t i = 0; i < a.popups.size() && popup < 0; ++i)
          if (a.popups[i].rect.Contains(x - a.client.left, y - a.client.top)) popup = (int)i;
        if (popup >= 0) {
          popups[popup].Add(differs);
          continue;
        }
        if (!a.dialog.Contains(x, y)) {
          outside.Add(differs);
          continue;
        }
        (a.client.Contains(x, y) ? client : frame).Add(differs);
        // A pixel counts for the smallest control it lies in: a group box
        // counts its frame and label, not the controls it surrounds.
        int owner = -1;
        long ownerArea = 0;
        for (size_t i = 0; i < a.controls.size(); ++i) {
          const Rect& r = a.controls[i].rect;
          long area = (long)(r.right - r.left) * (r.bottom - r.top);
          if (r.Contains(x - a.client.left, y - a.client.top) && (owner < 0 || area < ownerArea)) {
            owner = (int)i;
            ownerArea = area;
          }
        }
        if (owner >= 0) controls[owner].Add(differs);
      }
    }
    printf("  window picture: %s\n", whole.Text().c_str());
    printf("    frame and caption: %s\n", frame.Text().c_str());
    printf("    client area: %s\n", client.Text().c_str());
    for (size_t i = 0; i < a.controls.size(); ++i)
      printf("    control %-22s %s\n", a.controls[i].Name().c_str(), controls[i].Text().c_str());
    for (size_t i = 0; i < a.popups.size(); ++i)
      printf("    popup %-24s %s\n", a.popups[i].cls.c_str(), popups[i].Text().c_str());
    if (a.hasDialog) printf("    outside the windows: %s\n", outside.Text().c_str());
    WriteDiff(name, pa, pb);
  }

  void Rows() {
    printf("row drawing (rows)\n");
    RowsLayout a = ReadRowsLayout(ref_ + "/rows.layout");
    RowsLayout b = ReadRowsLayout(other_ + "/rows.layout");
    Image pa = ReadPpm(ref_ + "/rows.ppm");
    Image pb = ReadPpm(other_ + "/rows.ppm");
    if (!a.valid || !b.valid || !pa.Valid() || !pb.Valid()) {
      Broken("  cannot read rows.layout or rows.ppm in " +
             (a.valid && pa.Valid() ? other_ : ref_));
      return;
    }
    bool sameLayout = a.width == b.width && a.height == b.height && a.rows == b.rows &&
                      pa.width == a.width && pa.height == a.height && pb.width == b.width &&
                      pb.height == b.height;
    if (!sameLayout) {
      Require(false, "row drawings of different layouts: " + Size(a.width, a.height) + " with " +
                         std::to_string(a.rows.size()) + " rows / " + Size(b.width, b.height) +
                         " with " + std::to_string(b.rows.size()) + " rows");
      return;
    }
    Share icons, background, text, ink;
    Places iconPlaces, backgroundPlaces;
    for (const Row& row : a.rows) {
      const Rect& r = row.rect;
      int h = r.bottom - r.top;
      int textLeft = std::min(r.left + 5 * h, r.right);
      int daysLeft = std::min(r.left + 10 * h, r.right);
      uint32_t bgA = Background(pa, Rect{textLeft, r.top, r.right, r.bottom});
      uint32_t bgB = Background(pb, Rect{textLeft, r.top, r.right, r.bottom});
      Rect boxes[2];
      const Rect areas[2] = {Rect{textLeft, r.top, daysLeft, r.bottom},
                             Rect{daysLeft, r.top, r.right, r.bottom}};
      for (int k = 0; k < 2; ++k) boxes[k] = Grown(InkBox(pa, areas[k], bgA), areas[k]);
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          uint32_t ca = pa.At(x, y), cb = pb.At(x, y);
          bool differs = ca != cb;
          if (x < textLeft) {
            icons.Add(differs);
            if (differs) iconPlaces.Add(x, y, ca, cb);
          } else if (boxes[0].Contains(x, y) || boxes[1].Contains(x, y)) {
            text.Add(differs);
            if (ca != bgA || cb != bgB) ink.Add(differs);
          } else {
            background.Add(differs);
            if (differs) backgroundPlaces.Add(x, y, ca, cb);
          }
        }
      }
    }
    printf("  %zu rows of %s (each rule unselected and selected)\n", a.rows.size(),
           Size(a.rows[0].rect.right - a.rows[0].rect.left,
                a.rows[0].rect.bottom - a.rows[0].rect.top)
               .c_str());
    printf("  view cells (icons): %s\n", icons.Text().c_str());
    printf("  background outside the text: %s\n", background.Text().c_str());
    printf("  text boxes: %s\n", text.Text().c_str());
    printf("    ink on either side: %s\n", ink.Text().c_str());
    Require(icons.differ == 0, "view cells differ at " + iconPlaces.Text());
    Require(background.differ == 0, "background differs at " + backgroundPlaces.Text());
    WriteDiff("rows", pa, pb);
  }

  bool Holds() const { return holds_; }

 private:
  static std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

  // The most frequent colour of an area.
  static uint32_t Background(const Image& image, const Rect& area) {
    std::map<uint32_t, long> counts;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) ++counts[image.At(x, y)];
    uint32_t best = 0;
    long most = -1;
    for (const auto& c : counts)
      if (c.second > most) {
        best = c.first;
        most = c.second;
      }
    return best;
  }

  static Rect InkBox(const Image& image, const Rect& area, uint32_t background) {
    Rect box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (image.At(x, y) != background) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box.Empty() ? Rect() : box;
  }

  // One pixel more on each side, within the area; nothing stays nothing.
  static Rect Grown(const Rect& box, const Rect& area) {
    if (box.Empty()) return box;
    return Rect{std::max(box.left - 1, area.left), std::max(box.top - 1, area.top),
                std::min(box.right + 1, area.right), std::min(box.bottom + 1, area.bottom)};
  }

  void Require(bool ok, const std::string& what) {
    if (ok) return;
    printf("  DIFFERS: %s (reference / other)\n", what.c_str());
    holds_ = false;
  }
  void Broken(const std::string& what) {
    printf("%s\n", what.c_str());
    holds_ = false;
  }

  void WriteDiff(const std::string& name, const Image& a, const Image& b) {
    if (diff_.empty()) return;
    std::string path = diff_ + "/" + name + "-diff.png";
    if (!WritePng(path, DiffPicture(a, b))) fprintf(stderr, "cannot write %s\n", path.c_str());
  }

  std::string ref_;
  std::string other_;
  std::string diff_;
  bool holds_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  std::string diff;
  int arg = 1;
  if (arg + 1 < argc && strcmp(argv[arg], "--diff") == 0) {
    diff = argv[arg + 1];
    arg += 2;
  }
  if (argc - arg != 2) {
    fprintf(stderr, "usage: dialog-parity-compare [--diff FOLDER] REFERENCE OTHER\n");
    return 2;
  }
  printf("reference: %s\nother:     %s\n", argv[arg], argv[arg + 1]);
  Comparison comparison(argv[arg], argv[arg + 1], diff);
  comparison.Dialog("list dialog", "schedule-list");
  comparison.Dialog("property dialog", "schedule-property");
  comparison.Dialog("property dialog with the month calendar", "schedule-calendar");
  comparison.Rows();
  comparison.Dialog("message box", "message-box");
  printf("parity: %s\n", comparison.Holds() ? "holds" : "DOES NOT HOLD");
  return comparison.Holds() ? 0 : 1;
}
