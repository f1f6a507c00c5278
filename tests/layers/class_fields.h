#pragma once

// Reads a class's public data members out of its header. The level controller keeps its data in
// records (one nested struct per concern), so a field declared loose beside them is found here.

#include <string>
#include <string_view>
#include <vector>

namespace px::fence {

struct ClassFields {
  bool found = false;                // the class is defined in the text
  std::vector<std::string> records;  // public members whose type is a struct or class declared inside it
  std::vector<std::string> loose;    // every other public data member, static ones too
};

ClassFields PublicFields(std::string_view header, std::string_view className);

}  // namespace px::fence
