#include "class_fields.h"

#include <cctype>
#include <set>

namespace px::fence {
namespace {

bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments and the insides of literals become spaces, so that neither hides nor fakes a member.
std::string Blank(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const std::size_t end = out.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
      --i;
    } else if (out[i] == '"' || out[i] == '\'') {
      const char quote = out[i];
      for (++i; i < out.size() && out[i] != quote; ++i) {
        if (out[i] == '\\' && i + 1 < out.size()) out[i++] = ' ';
        out[i] = ' ';
      }
    }
  }
  return out;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < s.size();) {
    if (!IsWord(s[i])) { ++i; continue; }
    std::size_t j = i;
    while (j < s.size() && IsWord(s[j])) ++j;
    words.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// Drops template arguments, whatever stands inside brackets, and initializers, and splits at
// top-level commas: "std::map<int, int> a = {1, 2}, b[3]{}" gives "std::map a " and " b". A
// parenthesis left in a part marks a function.
std::vector<std::string> Declarators(std::string_view statement) {
  std::vector<std::string> parts(1);
  int angle = 0, nest = 0;
  bool initializer = false;
  for (char c : statement) {
    if (angle > 0) {
      if (c == '<') ++angle;
      if (c == '>') --angle;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') {
      if (nest++ == 0 && !initializer) {
        if (c == '{') initializer = true;
        if (c == '(') parts.back() += c;
      }
    } else if (c == ')' || c == '}' || c == ']') {
      --nest;
    } else if (nest > 0) {
    } else if (c == '<' && !initializer) {
      angle = 1;
    } else if (c == '=') {
      initializer = true;
    } else if (c == ',') {
      parts.emplace_back();
      initializer = false;
    } else if (!initializer) {
      parts.back() += c;
    }
  }
  return parts;
}

bool DeclaresFunction(std::string_view statement) {
  for (const std::string& d : Declarators(statement))
    if (d.find('(') != std::string::npos) return true;
  return false;
}

}  // namespace

ClassFields PublicFields(std::string_view header, std::string_view className) {
  ClassFields result;
  const std::string text = Blank(header);
  // The definition: "class Name" or "struct Name", then a base clause or nothing, then "{".
  std::size_t open = std::string::npos;
  bool isPublic = false;
  for (const char* key : {"class", "struct"}) {
    const std::string head = std::string(key) + " " + std::string(className);
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
      const std::size_t after = at + head.size();
      if ((at > 0 && IsWord(text[at - 1])) || (after < text.size() && IsWord(text[after]))) continue;
      const std::size_t brace = text.find_first_of("{;", after);
      if (brace == std::string::npos || text[brace] != '{') continue;
      open = brace;
      isPublic = std::string_view(key) == "struct";
      break;
    }
    if (open != std::string::npos) break;
  }
  if (open == std::string::npos) return result;
  result.found = true;

  // Members at the class's own depth, one statement at a time; a nested block stays inside the
  // statement that opened it.
  struct Member { std::string text; bool isPublic; };
  std::vector<Member> members;
  std::set<std::string> nestedTypes;
  std::string statement;
  int depth = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0 && c == '}') break;
    if (c == '{') ++depth;
    if (c == '}') --depth;
    statement += c;
    if (depth > 0 || (c != ':' && c != '}' && c != ';')) continue;
    const std::vector<std::string> words = Words(statement);
    // An access label ends what came before it.
    if (c == ':' && words.size() == 1 && (i + 1 >= text.size() || text[i + 1] != ':') &&
        (words[0] == "public" || words[0] == "private" || words[0] == "protected")) {
      isPublic = words[0] == "public";
      statement.clear();
      continue;
    }
    const bool typeDefinition = !words.empty() && (words[0] == "struct" || words[0] == "class" || words[0] == "enum" || words[0] == "union");
    if (c == '}' && !typeDefinition && DeclaresFunction(statement.substr(0, statement.find('{')))) {
      statement.clear();  // a function defined in the class
      continue;
    }
    if (c != ';') continue;
    if (typeDefinition && statement.find('{') != std::string::npos) {
      const std::size_t body = statement.find('{');
      std::vector<std::string> name = Words(statement.substr(0, body));
      if (words[0] != "enum" && name.size() >= 2) nestedTypes.insert(name[1]);
      // "struct R { ... } r;" also declares r, a member of that type.
      const std::string after = statement.substr(statement.rfind('}') + 1);
      if (!Words(after).empty() && name.size() >= 2)
        members.push_back({name[1] + " " + after, isPublic});
    } else if (!typeDefinition) {
      members.push_back({statement, isPublic});
    }
    statement.clear();
  }

  static const std::set<std::string> notData = {"using", "typedef", "friend", "static_assert", "template", "operator"};
  static const std::set<std::string> qualifiers = {"static", "inline", "constexpr", "const", "mutable", "volatile"};
  for (const Member& m : members) {
    if (!m.isPublic) continue;
    const std::vector<std::string> first = Words(m.text);
    if (first.empty() || notData.count(first[0])) continue;
    if (DeclaresFunction(m.text)) continue;
    const std::vector<std::string> declarators = Declarators(m.text);
    const std::vector<std::string> lead = Words(declarators[0]);
    // The type: the first declarator's words but its name, without qualifiers or the class's own prefix.
    std::vector<std::string> type;
    for (std::size_t w = 0; w + 1 < lead.size(); ++w)
      if (!qualifiers.count(lead[w]) && lead[w] != className) type.push_back(lead[w]);
    const bool isRecord = type.size() == 1 && nestedTypes.count(type[0]) && !(first[0] == "static" || first[0] == "inline");
    for (const std::string& d : declarators) {
      const std::vector<std::string> w = Words(d);
      if (w.empty()) continue;
      (isRecord ? result.records : result.loose).push_back(w.back());
    }
  }
  return result;
}

}  // namespace px::fence
