// The comparison of dialog-parity-compare: one build's dialogs set against
// another's, picture by picture, from the files dialog-screenshots --parity
// wrote into two folders (ParityDump.h). Parity holds when:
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
// for the smallest control).
//
// Each step prints its figures and every difference that breaks parity
// ("DIFFERS: ... (reference / other)") to standard output.
#ifndef KW_SCREENSHOTS_PARITY_COMPARISON_H
#define KW_SCREENSHOTS_PARITY_COMPARISON_H

#include <string>

#include "ParityImage.h"

namespace parity {

class Comparison {
 public:
  // reference and other are the two folders; with a diffFolder, each step
  // writes there a picture in which differing pixels are red over a faded
  // copy of the reference (NAME-diff.png).
  Comparison(std::string reference, std::string other, std::string diffFolder);

  // One dialog's picture: NAME.layout and the window picture NAME.png or
  // NAME.bmp in both folders, title naming it in the output.
  void Dialog(const char* title, const std::string& name);

  // The list dialog's row drawing: rows.layout and rows.ppm.
  void Rows();

  // False once a step found a difference that breaks parity, or a file it
  // needs was missing or damaged.
  bool Holds() const { return holds_; }

 private:
  void Require(bool ok, const std::string& what);
  void Broken(const std::string& what);
  void WriteDiff(const std::string& name, const Image& a, const Image& b);

  std::string ref_;
  std::string other_;
  std::string diff_;
  bool holds_ = true;
};

}  // namespace parity

#endif
