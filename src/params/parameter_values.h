#pragma once

// The values a user types for the parameters and for curve mode's
// tolerance, read the one way both programs read them: the centre's three
// coordinates and the radius must be numbers of the system's grammar whose
// saved text reads back (ParameterValueReadsBack), the radius greater than
// zero, the tolerance a positive number or nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/projection.h"
#include "geometry/real.h"

namespace quilmora {

// Why a typed value is refused, None when it is taken.
enum class ValueRefusal {
  None,
  NotANumber,   // not one real of the system's grammar (or not finite)
  NotPositive,  // a radius or tolerance of zero or less
  TooLarge,     // a number the parameter file could not hold: its saved text would not read back
  TooSmall,     // a tolerance below kSmallestTolerance
};

// The smallest tolerance taken: the last decimal the output's numbers
// carry. Below it the cuts would only multiply the points written.
inline constexpr Real kSmallestTolerance = 0.000001L;

// The centre from the texts of X, Y and Z; `centre` is set only when all
// three are taken.
ValueRefusal ReadCentre(const std::array<std::string_view, 3>& texts, Point3& centre);
// The same from one text "X,Y,Z" (the batch command's option).
ValueRefusal ReadCentre(std::string_view text, Point3& centre);

// The radius. A number is refused first when it is not positive, then when
// it is too large; `radius` takes every number that the parameter file can
// hold (a refused one too: the dialog shows it again), and keeps its value
// otherwise.
ValueRefusal ReadRadius(std::string_view text, Real& radius);

// Curve mode's tolerance: blanks alone (or nothing) are the default, 0; a
// positive number, with blanks before or after it, is taken; `tolerance` is
// set only when taken. A positive number of 10^4932 or more, or one whose
// written text would not read back, is TooLarge; one below
// kSmallestTolerance is TooSmall.
ValueRefusal ReadTolerance(std::string_view text, Real& tolerance);
// The tolerance as the dialog, the settings and the batch command's summary
// show it: empty for the default, otherwise its shortest exact text.
std::string ToleranceText(Real tolerance);

// Curve mode's limit on the entities the blocks hand on: a whole number
// from 0 (no limit) on, with blanks before or after it; none for anything
// else (a sign, a fraction, beyond 64 bits).
std::optional<std::uint64_t> ReadEntityLimit(std::string_view text);

// The refusals both programs tell in the same words.
inline constexpr const char* kCentreNotANumber = "Dati errati per il Centro di Proiezione";
inline constexpr const char* kRadiusNotANumber = "Dati errati per il Raggio";
inline constexpr const char* kRadiusNotPositive = "Il raggio deve essere positivo e maggiore di zero";
inline constexpr const char* kCentreTooLarge =
    "Dati errati per il Centro di Proiezione: una coordinata così grande non si può salvare nel file parametri "
    "(al massimo 9.99999999999999E+4931 in valore assoluto).";
inline constexpr const char* kRadiusTooLarge =
    "Dati errati per il Raggio: un valore così grande non si può salvare nel file parametri "
    "(al massimo 9.99999999999999E+4931).";

inline constexpr const char* kEntityLimitNotANumber =
    "Dati errati per il limite di entità: un numero intero da 0 (nessun limite) in su.";
inline constexpr const char* kToleranceTooSmall =
    "Dati errati per la Tolleranza: un valore così piccolo moltiplicherebbe soltanto i punti scritti "
    "(al minimo 0.000001).";
inline constexpr const char* kToleranceTooLarge =
    "Dati errati per la Tolleranza: un valore così grande non si può scrivere "
    "(al massimo 9.99999999999999E+4931).";

}  // namespace quilmora
