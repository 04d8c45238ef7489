// Writes tests/msvc/schedule.bin with the Linux build of the library: the
// file the host built with Microsoft's C++ ABI must read and write again byte
// for byte. Run once when the file layout changes on purpose (one command,
// in the source tree, with the Linux library built in build/):
//
//   g++ -std=c++17 -Iinclude -Iplatform/posix -Iwintypes tests/msvc/WriteFixture.cpp
//     -Lbuild -lMaskSchedule -Wl,-rpath,$PWD/build -o /tmp/write-fixture &&
//   /tmp/write-fixture tests/msvc/schedule.bin
#include <stdio.h>

#include "FixtureRules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  CKwMaskSchedule schedule;
  schedule.Create();
  if (KwAddFixtureRules(schedule) != 4 || !schedule.Save(argv[1])) {
    fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
