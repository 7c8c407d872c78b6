#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// A stop unwinds to whoever caught it, with its number and detail; work
// that ends normally returns no failure.
TEST(CatchFailure, ReturnsTheStopThatEndedTheWork) {
  bool after = false;
  const std::optional<Failure> failure = CatchFailure([&] {
    UnrecoverableErrorStop(kFailureInvalidNumber, {"lettura", "/modelli/casa.dxf", 12, ""});
    after = true;
  });
  ASSERT_TRUE(failure);
  EXPECT_FALSE(after) << "nothing after the failing operation runs";
  EXPECT_EQ(failure->failureNumber, kFailureInvalidNumber);
  EXPECT_EQ(failure->detail.operation, "lettura");
  EXPECT_EQ(failure->detail.fileName, "/modelli/casa.dxf");
  EXPECT_EQ(failure->detail.lineNumber, 12);
  EXPECT_FALSE(CatchFailure([&] { after = true; }));
  EXPECT_TRUE(after);
}

// A failing run, caught and told as the batch command tells it: the exit
// status is the failure number, stderr has the stop text and the detail
// line, and on disk a closed file is complete while one still open holds
// nothing of what it buffered (as when the process used to end at the
// failing operation).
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

using PrintStopDeathTest = TextFileTest;

TEST_F(PrintStopDeathTest, TellsTheStopLeavingWhatHadReachedTheDisk) {
  Put("in.txt", "\r\nx\r\n");
  const std::string dir = dir_.string();
  EXPECT_EXIT(
      {
        const std::optional<Failure> failure = CatchFailure([&] { FailingRun(dir); });
        if (!failure) std::exit(0);
        PrintStop(*failure);
        std::exit(failure->failureNumber);
      },
      ::testing::ExitedWithCode(kFailureInvalidNumber),
      "^ERRORE NON RECUPERABILE\\. TERMINO IL PROGRAMMA\\.\nerrore 106 in lettura numero, file \".*/in\\.txt\", "
      "riga 2: formato numerico non valido\n$");
  EXPECT_EQ(Contents(PathOf("closed.txt")), "complete");
  EXPECT_EQ(Contents(PathOf("open.txt")), "");
}

// An allocation the system cannot satisfy is a stop with 203 where it is
// caught. (AddressSanitizer's allocator reports such a request itself.)
TEST(CatchFailureMemoryDeathTest, ExhaustedMemoryIs203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an impossible allocation itself";
#else
  volatile std::size_t impossible = std::size_t{1} << 50;
  const std::optional<Failure> failure = CatchFailure([&] {
    std::string text;
    text.reserve(impossible);
    ADD_FAILURE() << "the allocation succeeded";
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->failureNumber, kFailureOutOfMemory);
  // Told as every stop is told.
  EXPECT_EXIT(
      {
        PrintStop(*failure);
        std::exit(failure->failureNumber);
      },
      ::testing::ExitedWithCode(kFailureOutOfMemory),
      "^ERRORE NON RECUPERABILE\\. TERMINO IL PROGRAMMA\\.\nerrore 203: memoria esaurita\n$");
#endif
}

}  // namespace
}  // namespace quilmora
