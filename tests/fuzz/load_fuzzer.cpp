// libFuzzer target for the schedule file reader: every input is a schedule
// file's bytes, read from memory by the engine's LoadBytes, without a file.
// Whatever was kept must survive a round trip: saved (in memory), loaded
// again and saved again, it gives the same bytes, of the size its rules and
// units call for.
//
// Now and then an input also goes through a real file (on a memory file
// system when there is one): Load must keep what LoadBytes kept, with the
// same result, and Save must write the bytes SaveBytes gave.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "MaskScheduleEngine.h"

namespace {

const unsigned kFileEvery = 256;  // inputs between two checks through a file

std::string g_in, g_out;
unsigned g_inputs = 0;

std::string Slurp(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "load_fuzzer: %s\n", what);
    abort();
  }
}

// What the engine saved in memory, as a string.
std::string SavedBytes(CKwMaskScheduleEngine& engine, bool* ok) {
  KwPodArray<unsigned char> bytes;
  *ok = engine.SaveBytes(&bytes) == 1;
  return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
}

void RemoveFiles() {
  remove(g_in.c_str());
  remove(g_out.c_str());
}

// Load and LoadBytes agree on the same bytes, and so do Save and SaveBytes.
void CheckThroughFile(const uint8_t* data, size_t size, int result, const std::string& saved) {
  FILE* f = fopen(g_in.c_str(), "wb");
  if (!f) return;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  CKwMaskScheduleEngine fromFile;
  Check(fromFile.Load(g_in.c_str()) == result, "Load and LoadBytes give different results");
  bool ok = false;
  std::string bytes = SavedBytes(fromFile, &ok);
  Check(ok && bytes == saved, "Load and LoadBytes keep different rules");
  Check(fromFile.Save(g_out.c_str()) == 1, "saving to a file failed");
  Check(Slurp(g_out) == saved, "Save and SaveBytes write different bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Files on a memory file system when there is one: syncing them is free.
  std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string base = dir + "/kw_load_fuzzer_" + std::to_string((long)getpid());
  g_in = base + ".in";
  g_out = base + ".out";
  // The logger stays quiet: damaged inputs are reported on every run.
  std::string ini = base + ".ini";
  FILE* f = fopen(ini.c_str(), "wb");
  if (f) {
    fputs("[LOGGER]\r\nFLAGS=0\r\nLEVEL=0\r\n", f);
    fclose(f);
  }
  CKwLogger::Init(ini.c_str());
  remove(ini.c_str());
  atexit(RemoveFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKwMaskScheduleEngine loaded;
  int result = loaded.LoadBytes(data, size, "input");
  CKwMaskScheduleArray& rules = loaded.Rules();
  const int count = rules.GetSize();
  Check(count <= 64000, "more rules than a file can hold");
  Check(result == 0 || result == 1, "result is not 0 or 1");

  long long expected = 264;
  for (int i = 0; i < count; ++i) {
    Check(rules.GetAt(i).bActive == 1, "a loaded rule is not armed");
    expected += 92 + 264LL * rules.GetAt(i).arKws.GetSize();
  }
  // Everything kept came from the input: it cannot be larger.
  Check(expected - 264 <= (long long)size, "rules were made up beyond the input");

  bool ok = false;
  std::string saved = SavedBytes(loaded, &ok);
  Check(ok, "saving what was loaded failed");
  Check((long long)saved.size() == expected, "saved size does not match the rules");

  CKwMaskScheduleEngine again;
  Check(again.LoadBytes(saved.data(), saved.size(), "saved") == 1, "saved bytes do not load");
  Check(again.Rules().GetSize() == count, "the round trip changed the rule count");
  std::string resaved = SavedBytes(again, &ok);
  Check(ok, "saving again failed");
  Check(resaved == saved, "the round trip changed the bytes");

  if (++g_inputs % kFileEvery == 0) CheckThroughFile(data, size, result, saved);
  return 0;
}
