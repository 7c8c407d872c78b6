// Writes a synthetic 3D model of a city block as an R12 DXF: CR LF line ends,
// group codes right-aligned in three characters, mostly 3DFACE with LINE,
// POLYLINE/VERTEX and POINT entities, coordinates in metres with up to six
// decimals. The same size and seed always give the same file.
//
//   quilmora-make-model OUTPUT SIZE_MB [SEED]
//
// Prints the number of coordinate groups of its entity section.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

class ModelWriter {
 public:
  ModelWriter(std::FILE* out, std::uint32_t seed) : out_(out), random_(seed) {}

  void Pair(int code, const char* value) { std::fprintf(out_, "%3d\r\n%s\r\n", code, value); }
  void Pair(int code, double value) { std::fprintf(out_, "%3d\r\n%.*f\r\n", code, Decimals(), value); }
  void Point(int base, double x, double y, double z) {
    ++points_;
    Pair(base, x);
    Pair(base + 10, y);
    Pair(base + 20, z);
  }

  void Head() {
    Pair(0, "SECTION");
    Pair(2, "HEADER");
    Pair(9, "$ACADVER");
    Pair(1, "AC1009");
    Pair(9, "$EXTMIN");
    Point(10, 0.0, 0.0, 0.0);
    Pair(9, "$EXTMAX");
    Point(10, 1000.0, 1000.0, 60.0);
    Pair(0, "ENDSEC");
    Pair(0, "SECTION");
    Pair(2, "TABLES");
    Pair(0, "TABLE");
    Pair(2, "LAYER");
    Pair(70, "3");
    for (const char* layer : {"MURI", "TETTI", "STRADE"}) {
      Pair(0, "LAYER");
      Pair(2, layer);
      Pair(70, "0");
      Pair(62, "7");
      Pair(6, "CONTINUOUS");
    }
    Pair(0, "ENDTAB");
    Pair(0, "ENDSEC");
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
  }

  // Coordinate groups written so far (the header's two included).
  std::int64_t points() const { return points_; }

  void Tail() {
    Pair(0, "ENDSEC");
    Pair(0, "EOF");
  }

  // One building: four walls and a roof of 3DFACEs, an outline as a 3D
  // polyline, the roof ridge as a LINE, a survey POINT at its corner.
  void Building() {
    double x = Uniform(0, 990), y = Uniform(5, 990), w = Uniform(4, 30), d = Uniform(4, 30), h = Uniform(3, 60);
    double xs[5] = {x, x + w, x + w, x, x};
    double ys[5] = {y, y, y + d, y + d, y};
    for (int side = 0; side < 4; ++side) {
      Face("MURI", xs[side], ys[side], 0, xs[side + 1], ys[side + 1], 0, xs[side + 1], ys[side + 1], h, xs[side],
           ys[side], h);
    }
    Face("TETTI", x, y, h, x + w, y, h, x + w, y + d, h, x, y + d, h);
    if (Chance(0.3)) {
      Pair(0, "LINE");
      Pair(8, "TETTI");
      Point(10, x, y + d / 2, h);
      Point(11, x + w, y + d / 2, h + Uniform(1, 4));
    }
    if (Chance(0.15)) {
      Pair(0, "POLYLINE");
      Pair(8, "STRADE");
      Pair(66, "1");
      Point(10, 0.0, 0.0, 0.0);
      Pair(70, "9");
      for (int corner = 0; corner < 4; ++corner) {
        Pair(0, "VERTEX");
        Pair(8, "STRADE");
        Point(10, xs[corner] - 1, ys[corner] - 1, 0.0);
        Pair(70, "32");
      }
      Pair(0, "SEQEND");
      Pair(8, "STRADE");
    }
    if (Chance(0.1)) {
      Pair(0, "POINT");
      Pair(8, "STRADE");
      Point(10, x, y, 0.0);
    }
  }

 private:
  void Face(const char* layer, double x0, double y0, double z0, double x1, double y1, double z1, double x2,
            double y2, double z2, double x3, double y3, double z3) {
    Pair(0, "3DFACE");
    Pair(8, layer);
    Point(10, x0, y0, z0);
    Point(11, x1, y1, z1);
    Point(12, x2, y2, z2);
    Point(13, x3, y3, z3);
  }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Writers differ in how many decimals they keep: mostly 6, some 4 or 10.
  int Decimals() {
    std::uint32_t r = random_() % 10;
    return r < 7 ? 6 : r < 9 ? 4 : 10;
  }

  std::FILE* out_;
  std::mt19937 random_;
  std::int64_t points_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s USCITA DIMENSIONE_MB [SEME]\n", argv[0]);
    return 64;
  }
  double megabytes = std::strtod(argv[2], nullptr);
  std::uint32_t seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 73;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  ModelWriter writer(out, seed);
  writer.Head();
  const std::int64_t headPoints = writer.points();
  const auto target = static_cast<std::int64_t>(megabytes * 1e6);
  while (std::ftell(out) < target) {
    for (int i = 0; i < 64; ++i) writer.Building();
  }
  writer.Tail();
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 74;
  }
  // The number of coordinate groups in the entity section, for points/s.
  std::printf("%" PRId64 "\n", writer.points() - headPoints);
  return 0;
}
