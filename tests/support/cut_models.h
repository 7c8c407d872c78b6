#pragma once

// Models cut short as a broken copy or a full disk leaves them, made from
// one whole model: a head, then an entity section of 21 entities (a TEXT,
// then 20 LINEs in front of the eye of the tests' parameters), its ENDSEC
// and the EOF; CR LF line ends.

#include <string>
#include <vector>

namespace quilmora::testing {

struct CutModel {
  const char* name;
  std::string content;
  // What the run tells: an empty text when the model ended with its EOF,
  // else the warning's beginning up to its line number, and that number.
  std::string warning;
  long line = 0;
  int entitiesRead = 0;  // in curve mode
};

inline std::vector<std::string> WholeModelLines() {
  std::vector<std::string> lines{"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009",
                                 "  0", "ENDSEC",  "  0", "SECTION", "  2", "ENTITIES",
                                 "  0", "TEXT",    "  8", "0",       " 10", "1.0",     " 20", "2.0",
                                 " 30", "5.0",     " 40", "0.5",     "  1", "Quilmora"};
  for (int i = 0; i < 20; ++i) {
    const std::vector<std::string> line{"  0", "LINE", "  8", "0", " 10", std::to_string(0.1 * i), " 20", "1.0",
                                        " 30", "5.0", " 11", "2.0", " 21", "3.0", " 31", std::to_string(6 + i)};
    lines.insert(lines.end(), line.begin(), line.end());
  }
  lines.insert(lines.end(), {"  0", "ENDSEC", "  0", "EOF"});
  return lines;
}

// The first `count` lines of the whole model, each with its line end.
inline std::string FirstLines(std::size_t count) {
  const std::vector<std::string> lines = WholeModelLines();
  std::string text;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

inline std::vector<CutModel> CutModels() {
  const std::size_t whole = WholeModelLines().size();
  const std::string noEof = "Attenzione: il modello finisce alla riga ";
  const std::string marker = "Attenzione: un carattere Ctrl-Z alla riga ";
  std::string text = FirstLines(whole);
  const std::size_t value = text.find("Quilmora");
  std::string insideText = text;
  insideText.insert(value + 4, "\x1A");
  const long wholeLines = static_cast<long>(whole);
  return {
      {"Whole", text, "", 0, 21},
      {"CtrlZAfterTheEof", text + "\x1A" "dopo la fine\r\n  0\r\nLINE\r\n", "", 0, 21},
      {"NoEof", FirstLines(whole - 2), noEof, wholeLines - 2, 21},
      {"NoEndsec", FirstLines(whole - 4), noEof, wholeLines - 4, 21},
      // The TEXT and ten LINEs read, the last one cut after its layer's code line.
      {"InsideAnEntityAfterACodeLine", FirstLines(28 + 16 * 9 + 3), noEof, 28 + 16 * 9 + 3, 11},
      // The fifth LINE cut after its first X.
      {"InsideAGroup", FirstLines(28 + 16 * 4 + 6), noEof, 28 + 16 * 4 + 6, 6},
      // The TEXT's value is line 28; the Ctrl-Z ends the content there.
      {"CtrlZInsideTheText", insideText, marker, 28, 1},
      {"CtrlZAtALineStart", text.substr(0, value + 10) + "\x1A" + text.substr(value + 10), marker, 29, 1},
  };
}

}  // namespace quilmora::testing
