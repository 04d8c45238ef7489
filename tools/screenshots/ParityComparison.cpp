/*
 * Compares one build's dumped dialogs against another's and keeps a single flag saying whether
 * parity still holds. Dialog and Rows each read a pair of files from the two folders, print their
 * figures, and pass every rule to Require, which prints the difference and clears the flag. A file
 * that cannot be read goes to Broken, which clears it too. Nothing sets the flag back, so Holds
 * reflects every step run so far, in any order. Pixels are sorted into classes by the reference's
 * layout alone, and each step that compares pixels ends by handing both images to WriteDiff.
 */
#include "ParityComparison.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ParityLayout.h"

namespace parity {

namespace {

// Width, "x", height: 640 and 480 give "640x480".
std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// How many pixels of a class differ.
struct Share {
  // Counts the pixels of one class and how many of them differ; Add adds the comparison result as
  // 0 or 1.
  long differ = 0;
  long total = 0;
  void Add(bool differs) {
    ++total;
    differ += differs;
  }
  // With 3 of 400 differing this gives "3 of 400 pixels differ (0.75%)"; an empty class reports
  // 0.00% rather than dividing by zero.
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
    // Only the first five are kept, so a wholly different area still gives a short message.
    if (where.size() >= 5) return;
    char text[80];
    // The position, then both colours in hex, reference first.
    snprintf(text, sizeof(text), "(%d,%d) %06X/%06X", x, y, (unsigned)a, (unsigned)b);
    where.push_back(text);
  }
  std::string Text() const {
    std::string s;
    // Joins the places with ", ", with no separator before the first.
    for (const std::string& w : where) s += (s.empty() ? "" : ", ") + w;
    return s;
  }
};

// The most frequent colour of an area.
uint32_t Background(const Image& image, const Rect& area) {
  // Counts every colour of the area; an empty area leaves the map empty and 0 is returned.
  std::map<uint32_t, long> counts;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) ++counts[image.At(x, y)];
  uint32_t best = 0;
  long most = -1;
  // The map runs through colours in ascending order and only a strictly larger count replaces the
  // best, so a tie goes to the smallest colour value.
  for (const auto& c : counts)
    if (c.second > most) {
      best = c.first;
      most = c.second;
    }
  return best;
}

// The smallest rectangle around the pixels of an area that are not the
// background; empty when there are none.
Rect InkBox(const Image& image, const Rect& area, uint32_t background) {
  // Starts inverted, so the first ink pixel sets all four edges; ink at (12,3) and (14,5) gives
  // {12,3,15,6}, right and bottom one past the last ink pixel.
  Rect box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (image.At(x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  // Without ink the box stays inverted, and the default Rect is returned instead.
  return box.Empty() ? Rect() : box;
}

// One pixel more on each side, within the area; nothing stays nothing.
Rect Grown(const Rect& box, const Rect& area) {
  // An empty box stays empty, so an area without reference ink gets no text box.
  if (box.Empty()) return box;
  // Clamping keeps the grown box inside the area: {12,3,15,6} in {10,0,20,8} becomes {11,2,16,7},
  // while a box already at the area's left edge 10 keeps left 10.
  return Rect{std::max(box.left - 1, area.left), std::max(box.top - 1, area.top),
              std::min(box.right + 1, area.right), std::min(box.bottom + 1, area.bottom)};
}

// Differing pixels red, the others a faded grey copy of the reference.
Image DiffPicture(const Image& reference, const Image& other) {
  // The diff takes the reference's size, and other is indexed the same way, so callers compare
  // sizes first, as Dialog and Rows do.
  Image diff = reference;
  for (size_t i = 0; i < diff.pixels.size(); ++i) {
    uint32_t p = reference.pixels[i];
    if (p != other.pixels[i]) {
      diff.pixels[i] = 0xFF0000;
    } else {
      // Averages the three channels, then maps grey 0..255 onto 160..255 so the unchanged pixels
      // stay light: black becomes 160, grey 128 becomes 207, white stays 255.
      uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      uint32_t faded = 160 + grey * 95 / 255;
      diff.pixels[i] = faded << 16 | faded << 8 | faded;
    }
  }
  return diff;
}

}  // namespace

Comparison::Comparison(std::string reference, std::string other, std::string diffFolder)
    : ref_(std::move(reference)), other_(std::move(other)), diff_(std::move(diffFolder)) {}

void Comparison::Dialog(const char* title, const std::string& name) {
  printf("%s (%s)\n", title, name.c_str());
  // Both layouts are read before either is checked; when both fail, the message names the
  // reference's folder.
  DialogLayout a = ReadLayout(ref_ + "/" + name + ".layout");
  DialogLayout b = ReadLayout(other_ + "/" + name + ".layout");
  if (!a.valid || !b.valid) {
    Broken("  cannot read " + name + ".layout in " + (a.valid ? other_ : ref_));
    return;
  }
  // Require reports and clears parity but carries on, so all of a dialog's layout differences are
  // listed in one run.
  Require(a.width == b.width && a.height == b.height,
          "window " + Size(a.width, a.height) + " / " + Size(b.width, b.height));
  Require(a.client == b.client,
          "client area in the window " + a.client.Text() + " / " + b.client.Text());
  // Controls are matched by position in the list, not by identifier, so one inserted control makes
  // every later pair differ.
  size_t n = std::max(a.controls.size(), b.controls.size());
  int equal = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i >= a.controls.size() || i >= b.controls.size()) {
      // Past the end of the shorter list, the control that exists is reported as present in one
      // build only.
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
  // A count mismatch is reported once; the popups both builds have are still compared pair by
  // pair.
  Require(a.popups.size() == b.popups.size(),
          "popups: " + std::to_string(a.popups.size()) + " / " + std::to_string(b.popups.size()));
  for (size_t i = 0; i < std::min(a.popups.size(), b.popups.size()); ++i) {
    const Control& pa = a.popups[i];
    const Control& pb = b.popups[i];
    Require(pa.cls == pb.cls && pa.rect == pb.rect,
            "popup " + pa.cls + " " + pa.rect.Text() + " / " + pb.cls + " " + pb.rect.Text());
  }
  // The summary line repeats the window and client checks so it reads equal or NOT equal on its
  // own.
  printf("  window %s, client %s: %s; controls: %d of %zu equal\n",
         Size(a.width, a.height).c_str(), a.client.Text().c_str(),
         a.width == b.width && a.height == b.height && a.client == b.client ? "equal" : "NOT equal",
         equal, n);

  std::string pathA, pathB;
  Image pa = ReadPicture(ref_, name, &pathA);
  Image pb = ReadPicture(other_, name, &pathB);
  // ReadPicture fills in the path it used, so the failing file is named; the layout checks above
  // have already counted.
  if (!pa.Valid() || !pb.Valid()) {
    Broken("  cannot read the picture " + (pa.Valid() ? pathB : pathA));
    return;
  }
  // Pixel shares need equal sizes; on a mismatch the step ends without figures or a diff picture.
  if (pa.width != pb.width || pa.height != pb.height) {
    Require(false,
            "window picture sizes " + Size(pa.width, pa.height) + " / " + Size(pb.width, pb.height));
    return;
  }
  Share whole, frame, client, outside;
  // The classes come from the reference's layout only; the other build's controls and popups never
  // sort pixels.
  std::vector<Share> controls(a.controls.size());
  std::vector<Share> popups(a.popups.size());
  for (int y = 0; y < pa.height; ++y) {
    for (int x = 0; x < pa.width; ++x) {
      bool differs = pa.At(x, y) != pb.At(x, y);
      whole.Add(differs);
      // A popup lies over the dialog: its pixels are its own.
      int popup = -1;
      // Popup and control rectangles are relative to the client area while x and y are picture
      // coordinates: with the client at (8,30), picture pixel (50,60) is tested as (42,30). The
      // first popup that contains it takes it.
      for (size_t i = 0; i < a.popups.size() && popup < 0; ++i)
        if (a.popups[i].rect.Contains(x - a.client.left, y - a.client.top)) popup = (int)i;
      if (popup >= 0) {
        popups[popup].Add(differs);
        continue;
      }
      // A pixel outside the reference's dialog rectangle is not given to the frame, the client
      // area or any control.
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
        // A group box of 200x100 (area 20000) around a button of 80x24 (1920) gives their shared
        // pixels to the button; with equal areas the earlier control keeps them. Client pixels in
        // no control count only for the client area.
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
  // The dump writes a dialog line only for a picture with a popup.
  if (a.hasDialog) printf("    outside the windows: %s\n", outside.Text().c_str());
  // Written whether or not parity held, to show where the pictures differ.
  WriteDiff(name, pa, pb);
}

void Comparison::Rows() {
  printf("row drawing (rows)\n");
  RowsLayout a = ReadRowsLayout(ref_ + "/rows.layout");
  RowsLayout b = ReadRowsLayout(other_ + "/rows.layout");
  // All four files are read first; the message names the other folder only when both reference
  // files are good.
  Image pa = ReadPpm(ref_ + "/rows.ppm");
  Image pb = ReadPpm(other_ + "/rows.ppm");
  if (!a.valid || !b.valid || !pa.Valid() || !pb.Valid()) {
    Broken("  cannot read rows.layout or rows.ppm in " + (a.valid && pa.Valid() ? other_ : ref_));
    return;
  }
  // Each picture must match its own layout as well as the other build's, because the pixels of
  // both are visited through the reference's row rectangles.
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
    // A row of height 18 from 0 to 400 splits into view cells 0..90, time area 90..180 and days
    // area 180..400; min keeps the edges inside a narrow row.
    int h = r.bottom - r.top;
    int textLeft = std::min(r.left + 5 * h, r.right);
    int daysLeft = std::min(r.left + 10 * h, r.right);
    // Each build's background comes from its own text part of the row, so ink is judged against
    // that build's own colour.
    uint32_t bgA = Background(pa, Rect{textLeft, r.top, r.right, r.bottom});
    uint32_t bgB = Background(pb, Rect{textLeft, r.top, r.right, r.bottom});
    Rect boxes[2];
    const Rect areas[2] = {Rect{textLeft, r.top, daysLeft, r.bottom},
                           Rect{daysLeft, r.top, r.right, r.bottom}};
    // The boxes come from the reference's ink alone; the other build's text outside them lands in
    // the background class, which must be equal.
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
          // Ink is a text-box pixel that is not background in at least one build.
          if (ca != bgA || cb != bgB) ink.Add(differs);
        } else {
          background.Add(differs);
          if (differs) backgroundPlaces.Add(x, y, ca, cb);
        }
      }
    }
  }
  // The row size printed is the first row's.
  printf("  %zu rows of %s (each rule unselected and selected)\n", a.rows.size(),
         Size(a.rows[0].rect.right - a.rows[0].rect.left,
              a.rows[0].rect.bottom - a.rows[0].rect.top)
             .c_str());
  printf("  view cells (icons): %s\n", icons.Text().c_str());
  printf("  background outside the text: %s\n", background.Text().c_str());
  printf("  text boxes: %s\n", text.Text().c_str());
  printf("    ink on either side: %s\n", ink.Text().c_str());
  // Only these two classes must match exactly; the text and ink shares are reported without a
  // rule.
  Require(icons.differ == 0, "view cells differ at " + iconPlaces.Text());
  Require(background.differ == 0, "background differs at " + backgroundPlaces.Text());
  WriteDiff("rows", pa, pb);
}

// One failed rule makes parity fail for the rest of the run.
void Comparison::Require(bool ok, const std::string& what) {
  if (ok) return;
  printf("  DIFFERS: %s (reference / other)\n", what.c_str());
  holds_ = false;
}

// The message is printed as given, with its own indent and no DIFFERS prefix.
void Comparison::Broken(const std::string& what) {
  printf("%s\n", what.c_str());
  holds_ = false;
}

void Comparison::WriteDiff(const std::string& name, const Image& a, const Image& b) {
  // Without a diff folder nothing is written; a failed write goes to standard error and leaves
  // parity as it was.
  if (diff_.empty()) return;
  std::string path = diff_ + "/" + name + "-diff.png";
  if (!WritePng(path, DiffPicture(a, b))) fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace parity
