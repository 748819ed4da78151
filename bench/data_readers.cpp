// Reading a million points from CSV and from .npy into a data list, each against the floor
// of reading the same file's bytes in the same run (and the CSV against std::from_chars on
// its numbers alone); ten million points of binary PLY and of LAS against the .npy of the
// same points, per byte; a gzip-compressed CSV against the plain one; and the peak memory
// of ten million CSV rows, against the list they fill.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <rot3d/components/DataList.h>
#include <rot3d/data/Reader.h>

#include "../tests/TempDir.h"
#include "../tests/Heap.h"

namespace {

using rot3d::testing::HeapInUse;

constexpr std::size_t Rows = 1'000'000;

const std::filesystem::path& Folder() {
  static const rot3d::testing::TempDir folder;  // removed at exit
  return folder.Path();
}

// x, y, z in -1000..1000 with four decimals, about 30 bytes a row; written a block at a time.
std::string CsvFile(std::size_t rows) {
  const std::string path = (Folder() / ("cloud-" + std::to_string(rows) + ".csv")).string();
  if (std::filesystem::exists(path)) return path;
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long> tenThousandths(-10'000'000, 10'000'000);
  std::ofstream out(path, std::ios::binary);
  std::string block = "x,y,z\n";
  for (std::size_t r = 0; r < rows; ++r) {
    for (int c = 0; c < 3; ++c) {
      const long v = tenThousandths(random);
      char text[32];
      const int n = std::snprintf(text, sizeof text, "%s%ld.%04ld", v < 0 ? "-" : "", std::labs(v) / 10000,
                                  std::labs(v) % 10000);
      block.append(text, static_cast<std::size_t>(n));
      block += c == 2 ? '\n' : ',';
    }
    if (block.size() > (1u << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return path;
}

// A (rows, 3) array of little-endian doubles in C order, format version 1.
std::string NpyFile(std::size_t rows) {
  const std::string path = (Folder() / ("cloud-" + std::to_string(rows) + ".npy")).string();
  if (std::filesystem::exists(path)) return path;
  std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", 3), }";
  while ((10 + header.size() + 1) % 64) header += ' ';
  header += '\n';
  std::ofstream out(path, std::ios::binary);
  out << "\x93NUMPY\x01" << '\0' << char(header.size() & 0xFF) << char(header.size() >> 8) << header;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-1000, 1000);
  std::vector<double> values(3 * rows);
  for (double& v : values) v = coordinate(random);
  out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(double)));
  return path;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The floor: the file's bytes read in blocks of a megabyte, as the reader reads them.
double ReadBytesSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<char> block(1u << 20);
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  benchmark::DoNotOptimize(total);
  return Seconds(start);
}

// The numbers of a CSV file as spans of its text, found once outside any timing.
struct TNumberTexts {
  std::string Text;
  std::vector<std::pair<std::size_t, std::size_t>> Spans;  // offset, length
};

TNumberTexts NumberTexts(const std::string& path) {
  TNumberTexts numbers;
  std::ifstream in(path, std::ios::binary);
  numbers.Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::size_t start = numbers.Text.find('\n') + 1;  // after the header
  for (std::size_t i = start; i < numbers.Text.size(); ++i) {
    if (numbers.Text[i] != ',' && numbers.Text[i] != '\n') continue;
    numbers.Spans.emplace_back(start, i - start);
    start = i + 1;
  }
  return numbers;
}

// The second floor of a CSV read: std::from_chars on every number, nothing else.
double FromCharsSeconds(const TNumberTexts& numbers) {
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (const auto& [offset, length] : numbers.Spans) {
    double value = 0;
    std::from_chars(numbers.Text.data() + offset, numbers.Text.data() + offset + length, value);
    sum += value;
  }
  benchmark::DoNotOptimize(sum);
  return Seconds(start);
}

// Times the reads; the floors are timed in the same iterations, so that their ratios to
// the read hold whatever the machine's load.
void ReadAgainstFloors(benchmark::State& state, const std::string& path, const TNumberTexts* numbers) {
  double reading = 0, bytesFloor = 0, numbersFloor = 0;
  for (auto _ : state) {
    bytesFloor += ReadBytesSeconds(path);
    if (numbers) numbersFloor += FromCharsSeconds(*numbers);
    rot3d::TDataList list;
    const auto start = std::chrono::steady_clock::now();
    const auto report = rot3d::data::ReadFile(path, list);
    const double seconds = Seconds(start);
    reading += seconds;
    state.SetIterationTime(seconds);
    if (report.RowsRead != Rows) state.SkipWithError("wrong row count");
  }
  const double size = static_cast<double>(std::filesystem::file_size(path));
  state.counters["file_MB"] = size / 1e6;
  state.counters["MB_per_s"] = size * static_cast<double>(state.iterations()) / reading / 1e6;
  state.counters["x_read_bytes"] = reading / bytesFloor;
  if (numbers) {
    state.counters["from_chars_ms"] = numbersFloor / static_cast<double>(state.iterations()) * 1e3;
    state.counters["x_from_chars"] = reading / numbersFloor;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Rows));
}

void BM_ReadCsvMillionRows(benchmark::State& state) {
  const std::string path = CsvFile(Rows);
  const TNumberTexts numbers = NumberTexts(path);
  ReadAgainstFloors(state, path, &numbers);
}
BENCHMARK(BM_ReadCsvMillionRows)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadNpyMillionRows(benchmark::State& state) { ReadAgainstFloors(state, NpyFile(Rows), nullptr); }
BENCHMARK(BM_ReadNpyMillionRows)->Unit(benchmark::kMillisecond)->UseManualTime();

// ---- Point clouds and compressed text ------------------------------------------------

constexpr std::size_t CloudPoints = 10'000'000;

// The same points as float coordinates (the .npy of them holds the doubles of these floats).
std::vector<float> CloudCoordinates(std::size_t points) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<float> coordinate(-1000, 1000);
  std::vector<float> values(3 * points);
  for (float& v : values) v = coordinate(random);
  return values;
}

void WriteNpyOf(const std::string& path, const std::vector<float>& xyz) {
  std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(xyz.size() / 3) + ", 3), }";
  while ((10 + header.size() + 1) % 64) header += ' ';
  header += '\n';
  std::ofstream out(path, std::ios::binary);
  out << "\x93NUMPY\x01" << '\0' << char(header.size() & 0xFF) << char(header.size() >> 8) << header;
  const std::vector<double> values(xyz.begin(), xyz.end());
  out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(double)));
}

// Binary little-endian PLY as scanners write it: float x, y, z and uchar red, green, blue.
void WritePly(const std::string& path, const std::vector<float>& xyz) {
  const std::size_t points = xyz.size() / 3;
  std::ofstream out(path, std::ios::binary);
  out << "ply\nformat binary_little_endian 1.0\nelement vertex " << points
      << "\nproperty float x\nproperty float y\nproperty float z\n"
         "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n";
  std::string records(points * 15, '\0');
  for (std::size_t p = 0; p < points; ++p) {
    std::memcpy(&records[p * 15], &xyz[3 * p], 12);
    for (int c = 0; c < 3; ++c) records[p * 15 + 12 + c] = static_cast<char>((p * (c + 1)) & 0xFF);
  }
  out.write(records.data(), static_cast<std::streamsize>(records.size()));
}

// LAS 1.2, point format 2 (coordinates as integers of a 0.001 scale, RGB), no VLRs.
void WriteLas(const std::string& path, const std::vector<float>& xyz) {
  const std::size_t points = xyz.size() / 3;
  std::string header(227, '\0');
  auto put = [&](std::size_t at, auto value) { std::memcpy(&header[at], &value, sizeof value); };
  header.replace(0, 4, "LASF");
  header[24] = 1;
  header[25] = 2;
  put(94, std::uint16_t{227});
  put(96, std::uint32_t{227});
  header[104] = 2;
  put(105, std::uint16_t{26});
  put(107, static_cast<std::uint32_t>(points));
  for (int a = 0; a < 3; ++a) put(131 + 8 * a, 0.001);
  std::string records(points * 26, '\0');
  for (std::size_t p = 0; p < points; ++p) {
    for (int a = 0; a < 3; ++a) {
      const auto v = static_cast<std::int32_t>(std::lround(xyz[3 * p + a] * 1000.0));
      std::memcpy(&records[p * 26 + 4 * a], &v, 4);
    }
    records[p * 26 + 15] = 2;  // class
    for (int c = 0; c < 3; ++c) {
      const auto v = static_cast<std::uint16_t>(p * (c + 7));
      std::memcpy(&records[p * 26 + 20 + 2 * c], &v, 2);
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << header;
  out.write(records.data(), static_cast<std::streamsize>(records.size()));
}

struct TCloudFiles {
  std::string Npy, Ply, Las;
};

const TCloudFiles& CloudFiles() {
  static const TCloudFiles files = [] {
    const std::vector<float> xyz = CloudCoordinates(CloudPoints);
    TCloudFiles f{(Folder() / "cloud.npy").string(), (Folder() / "cloud.ply").string(), (Folder() / "cloud.las").string()};
    WriteNpyOf(f.Npy, xyz);
    WritePly(f.Ply, xyz);
    WriteLas(f.Las, xyz);
    return f;
  }();
  return files;
}

// Seconds to read a file into a fresh list.
double LoadSeconds(const std::string& path, std::size_t expected, benchmark::State& state) {
  rot3d::TDataList list;
  const auto start = std::chrono::steady_clock::now();
  const auto report = rot3d::data::ReadFile(path, list);
  const double seconds = Seconds(start);
  if (report.RowsRead != expected) state.SkipWithError("wrong row count");
  return seconds;
}

// PLY and LAS of ten million points against the .npy of the same points, in bytes a
// second: each ratio is at least 1 when the cloud reads as fast per byte as the array.
void BM_CloudsAgainstNpyPerByte(benchmark::State& state) {
  const TCloudFiles& files = CloudFiles();
  double npy = 0, ply = 0, las = 0;
  for (auto _ : state) {
    const double seconds = LoadSeconds(files.Ply, CloudPoints, state);
    ply += seconds;
    npy += LoadSeconds(files.Npy, CloudPoints, state);
    las += LoadSeconds(files.Las, CloudPoints, state);
    state.SetIterationTime(seconds);
  }
  auto rate = [&](const std::string& path, double seconds) {
    return static_cast<double>(std::filesystem::file_size(path)) * static_cast<double>(state.iterations()) / seconds;
  };
  state.counters["npy_MB_per_s"] = rate(files.Npy, npy) / 1e6;
  state.counters["ply_MB_per_s"] = rate(files.Ply, ply) / 1e6;
  state.counters["las_MB_per_s"] = rate(files.Las, las) / 1e6;
  state.counters["x_ply_per_byte_over_npy"] = rate(files.Ply, ply) / rate(files.Npy, npy);
  state.counters["x_las_per_byte_over_npy"] = rate(files.Las, las) / rate(files.Npy, npy);
  // Points a second: the list that every format fills the same way bounds these near 1.
  state.counters["x_ply_per_point_over_npy"] = npy / ply;
  state.counters["x_las_per_point_over_npy"] = npy / las;
}
BENCHMARK(BM_CloudsAgainstNpyPerByte)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A gzip-compressed CSV against the plain one, in rows a second: at least 0.5.
void BM_GzipCsvAgainstPlain(benchmark::State& state) {
  const std::string plain = CsvFile(Rows);
  const std::string packed = plain + ".gz";
  if (!std::filesystem::exists(packed)) {
    std::ifstream in(plain, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gzFile out = gzopen(packed.c_str(), "wb6");
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
  }
  double plainSeconds = 0, packedSeconds = 0;
  for (auto _ : state) {
    const double seconds = LoadSeconds(packed, Rows, state);
    packedSeconds += seconds;
    plainSeconds += LoadSeconds(plain, Rows, state);
    state.SetIterationTime(seconds);
  }
  state.counters["x_gzip_over_plain"] = plainSeconds / packedSeconds;
  state.counters["gzip_file_MB"] = static_cast<double>(std::filesystem::file_size(packed)) / 1e6;
}
BENCHMARK(BM_GzipCsvAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Resident set size, current and peak, from /proc/self/status.
std::size_t StatusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(std::strlen(key)));
  return 0;
}

// Ten million rows: the peak resident memory above the start, against what the list holds.
void BM_PeakMemoryTenMillionCsvRows(benchmark::State& state) {
  constexpr std::size_t Many = 10'000'000;
  const std::string path = CsvFile(Many);
  for (auto _ : state) {
    malloc_trim(0);  // memory freed earlier must not count as the start
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak at the current size
    const std::size_t startKb = StatusKilobytes("VmRSS:");
    const std::size_t heapBefore = HeapInUse();
    rot3d::TDataList list;
    const auto start = std::chrono::steady_clock::now();
    rot3d::data::ReadFile(path, list);
    state.SetIterationTime(Seconds(start));
    const double listBytes = static_cast<double>(HeapInUse() - heapBefore);
    const double peakBytes = static_cast<double>(StatusKilobytes("VmHWM:") - startKb) * 1024;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["list_MB"] = listBytes / 1e6;
    state.counters["beyond_list_MB"] = (peakBytes - listBytes) / 1e6;
    state.counters["bytes_per_row"] = listBytes / Many;
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_PeakMemoryTenMillionCsvRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
