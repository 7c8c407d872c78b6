#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "text_file_fixture.h"
#include "textio/stop.h"
#include "textio/text_file.h"

namespace quilmora {
namespace {

using testing::TextFileTest;

TEST(DescribeStop, NamesWhatIsKnown) {
  EXPECT_EQ(DescribeStop(2, {"apertura", "modello.dxf", 0, "No such file or directory"}),
            "errore 2 in apertura, file \"modello.dxf\": il file o la cartella non esiste");
  EXPECT_EQ(DescribeStop(106, {"lettura numero", "modello.dxf", 12, ""}),
            "errore 106 in lettura numero, file \"modello.dxf\", riga 12: formato numerico non valido");
  EXPECT_EQ(DescribeStop(101, {"scrittura", "out.dxf", 0, ""}),
            "errore 101 in scrittura, file \"out.dxf\": scrittura incompleta (disco pieno)");
  EXPECT_EQ(DescribeStop(207, {}), "errore 207: operazione aritmetica non valida");
  EXPECT_EQ(DescribeStop(5, {}), "errore 5");
}

// The reasons a user meets are the program's own Italian texts, whatever the
// system's language; any other is the system's text.
struct ReasonCase {
  int failureNumber;
  const char* systemMessage;
  const char* reason;
};

TEST(StopReason, ItalianOfItsOwnForWhatAUserMeets) {
  const ReasonCase cases[] = {
      {ENOENT, "No such file or directory", "il file o la cartella non esiste"},
      {EACCES, "Permission denied", "permesso negato"},
      {EROFS, "Read-only file system", "il disco è protetto in scrittura"},
      {kFailureShortWrite, "", "scrittura incompleta (disco pieno)"},
      // A full disk and a file over its limit both end as a short write.
      {kFailureShortWrite, std::strerror(ENOSPC), "il disco è pieno"},
      {kFailureShortWrite, std::strerror(EFBIG), "il file è troppo grande"},
      {kFailureInvalidNumber, "", "formato numerico non valido"},
      {kFailureOutOfMemory, "", "memoria esaurita"},
      {ENOMEM, "Cannot allocate memory", "memoria esaurita"},
      {EIO, "Input/output error", "Input/output error"},
      {EIO, "", ""},
  };
  for (const ReasonCase& c : cases) {
    EXPECT_EQ(StopReason(c.failureNumber, {"scrittura", "x.dxf", 0, c.systemMessage}), c.reason)
        << c.failureNumber << " " << c.systemMessage;
  }
}

TEST(DescribeStopForAlert, OneFactALineEachOnlyWhenKnown) {
  EXPECT_EQ(DescribeStopForAlert(kFailureInvalidNumber, {"lettura", "/modelli/casa.dxf", 12, ""}),
            "File: /modelli/casa.dxf\nRiga: 12\nOperazione: lettura\nCausa: formato numerico non valido\n"
            "Codice di errore: 106");
  EXPECT_EQ(DescribeStopForAlert(EACCES, {"creazione", "/sola/lettura.prp", 0, std::strerror(EACCES)}),
            "File: /sola/lettura.prp\nOperazione: creazione\nCausa: permesso negato\nCodice di errore: 13");
  EXPECT_EQ(DescribeStopForAlert(kFailureOutOfMemory, {}), "Causa: memoria esaurita\nCodice di errore: 203");
  EXPECT_EQ(DescribeStopForAlert(5, {}), "Codice di errore: 5");
}

void ReturningHandler(int, const StopDetail&) {}

TEST(UnrecoverableErrorStopDeathTest, AHandlerThatReturnsStillEndsTheProgram) {
  EXPECT_DEATH(
      {
        SetStopHandler(ReturningHandler);
        UnrecoverableErrorStop(106);
      },
      "");
}

// The same failing run under the batch command's handler and under the
// tests' throwing one: the exit status is the failure number, stderr has the
// stop text and the detail line, and the files on disk are the same.
void FailingRun(const std::string& dir) {
  TextFile closed;
  CreateForWriting(closed, dir + "/closed.txt");
  WriteText(closed, "complete");
  CloseFile(closed);
  TextFile open;
  CreateForWriting(open, dir + "/open.txt");
  WriteText(open, "buffered only");
  TextFile input;
  OpenForReading(input, dir + "/in.txt");
  (void)ReadInteger(input);
  std::fputs("not reached", stderr);
  CloseFile(open);
}

using ConsoleStopDeathTest = TextFileTest;

TEST_F(ConsoleStopDeathTest, ExitsWithTheNumberLeavingTheSameFilesAsAnyStop) {
  Put("in.txt", "\r\nx\r\n");
  const std::string dir = dir_.string();
  EXPECT_EXIT(
      {
        SetStopHandler(ConsoleStopHandler);
        FailingRun(dir);
      },
      ::testing::ExitedWithCode(kFailureInvalidNumber),
      "^ERRORE NON RECUPERABILE\\. TERMINO IL PROGRAMMA\\.\nerrore 106 in lettura numero, file \".*/in\\.txt\", "
      "riga 2: formato numerico non valido\n$");
  EXPECT_EQ(Contents(PathOf("closed.txt")), "complete");
  EXPECT_EQ(Contents(PathOf("open.txt")), "");

  std::filesystem::remove(PathOf("closed.txt"));
  std::filesystem::remove(PathOf("open.txt"));
  try {
    FailingRun(dir);
    ADD_FAILURE() << "the run did not stop";
  } catch (const testing::Stopped& stopped) {
    EXPECT_EQ(stopped.failureNumber, kFailureInvalidNumber);
  }
  EXPECT_EQ(Contents(PathOf("closed.txt")), "complete");
  EXPECT_EQ(Contents(PathOf("open.txt")), "");
}

TEST(ConsoleStopDeathTestNoHandler, WithoutAHandlerTheConsoleStopEndsTheProgram) {
  EXPECT_EXIT(
      {
        SetStopHandler(nullptr);
        UnrecoverableErrorStop(2, {"apertura", "x.dxf", 0, "No such file or directory"});
      },
      ::testing::ExitedWithCode(2), "errore 2 in apertura, file \"x.dxf\": il file o la cartella non esiste");
}

// An allocation the system cannot satisfy ends the program through the stop,
// not in an uncaught exception. (AddressSanitizer's allocator reports such a
// request itself, before any handler is asked.)
TEST(ConsoleStopDeathTestMemory, ExhaustedMemoryStopsWith203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an impossible allocation itself";
#else
  volatile std::size_t impossible = std::size_t{1} << 50;
  EXPECT_EXIT(
      {
        SetStopHandler(ConsoleStopHandler);
        std::string text;
        text.reserve(impossible);
        std::fputs("not reached", stderr);
      },
      ::testing::ExitedWithCode(kFailureOutOfMemory),
      "^ERRORE NON RECUPERABILE\\. TERMINO IL PROGRAMMA\\.\nerrore 203: memoria esaurita\n$");
  // Under the tests' throwing stop the same allocation unwinds as a stop.
  const StopHandler previous = SetStopHandler(testing::ThrowingStop);
  try {
    std::string text;
    text.reserve(impossible);
    ADD_FAILURE() << "the allocation succeeded";
  } catch (const testing::Stopped& stopped) {
    EXPECT_EQ(stopped.failureNumber, kFailureOutOfMemory);
  }
  SetStopHandler(previous);
#endif
}

}  // namespace
}  // namespace quilmora
