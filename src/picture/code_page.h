#pragma once

// The model's texts in UTF-8. A DXF model states its code page in the head
// ($DWGCODEPAGE, "ANSI_1252" and the like) and, from release AC1021 on, is
// UTF-8 whatever it states; characters outside the code page are written
// as \U+XXXX. Without a statement the code page is Windows Western (1252).

#include <string>
#include <string_view>

namespace quilmora::picture {

class ModelText {
 public:
  // From the head's variables: $DWGCODEPAGE's value and $ACADVER's.
  void SetCodePage(std::string_view dwgCodePage);
  void SetRelease(std::string_view acadVer);

  // `bytes` in UTF-8; a byte the code page has no character for becomes
  // U+FFFD.
  std::string ToUtf8(std::string_view bytes) const;

 private:
  std::string codePage_ = "CP1252";  // an iconv name
  bool utf8_ = false;
};

}  // namespace quilmora::picture
