#pragma once

// What kind of file a model is, from its first bytes: the run reads text DXF
// only, and a binary DXF or a drawing in the native format would otherwise
// be read as lines until the first tag that does not parse, after the output
// had been emptied.

#include <cstddef>
#include <string_view>

namespace quilmora::dxf {

enum class ModelFormat {
  Text,       // anything else: read as text, whose own errors stop the run
  BinaryDxf,  // the binary DXF's signature line, CR LF, Ctrl-Z, NUL
  Dwg,        // "AC10" and two more digits of the version
};

// The bytes that tell the formats apart: the binary DXF's signature.
inline constexpr std::size_t kModelSignatureSize = 22;

// The format of the `bytes` a file begins with (as many as it has, up to
// kModelSignatureSize).
ModelFormat ModelFormatOf(std::string_view bytes);

// ModelFormatOf the first bytes of the file `name`; Text when it cannot be
// read, so that opening it for the run reports that.
ModelFormat ProbeModelFormat(std::string_view name);

}  // namespace quilmora::dxf
