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
// saves; and the list dialog's row drawing. What parity requires is in
// ParityComparison.h. --diff writes, for each picture, one in which
// differing pixels are red over a faded copy of the reference.
//
// Exit status: 0 parity holds, 1 it does not or a file is missing or
// damaged, 2 usage error.
#include <stdio.h>
#include <string.h>

#include <string>

#include "ParityComparison.h"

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
  parity::Comparison comparison(argv[arg], argv[arg + 1], diff);
  comparison.Dialog("list dialog", "schedule-list");
  comparison.Dialog("property dialog", "schedule-property");
  comparison.Dialog("property dialog with the month calendar", "schedule-calendar");
  comparison.Rows();
  comparison.Dialog("message box", "message-box");
  printf("parity: %s\n", comparison.Holds() ? "holds" : "DOES NOT HOLD");
  return comparison.Holds() ? 0 : 1;
}
