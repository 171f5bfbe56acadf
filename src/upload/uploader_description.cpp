/*
 * Turns uploader JSON text into an UploaderDescription, checking field types, method, address
 * scheme and body kind as it reads. The helpers Text, Pairs and Texts read optional fields: a
 * missing or null field gives an empty value, and a wrong type throws a Finnish Error naming the
 * field. Once all fields are read, AllTemplates gathers every text that is filled later, so that
 * one scan can refuse any description whose placeholders would ask a person.
 */
#include "upload/uploader_description.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/ascii_text.h"
#include "base/error.h"
#include "upload/placeholders.h"

namespace mitoitin {
namespace {

using Json = nlohmann::ordered_json;

// Only ASCII letters change, so "post" becomes "POST" and every other byte is kept.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string Text(const Json& object, const char* field) {
  const auto found = object.find(field);
  if (found == object.end() || found->is_null()) return "";
  if (!found->is_string()) throw Error(std::string("kentän ") + field + " pitää olla tekstiä");
  return found->get<std::string>();
}

// Names keep their order; a value may be text, a number or a truth value.
std::vector<NamedValue> Pairs(const Json& object, const char* field) {
  std::vector<NamedValue> pairs;
  const auto found = object.find(field);
  if (found == object.end() || found->is_null()) return pairs;
  if (!found->is_object()) throw Error(std::string("kentän ") + field + " pitää olla olio");
  for (const auto& [key, value] : found->items()) {
    // Numbers and truth values keep their JSON spelling through dump: 5 becomes "5", true becomes
    // "true".
    if (value.is_string()) pairs.emplace_back(key, value.get<std::string>());
    else if (value.is_number() || value.is_boolean()) pairs.emplace_back(key, value.dump());
    else throw Error(std::string("kentän ") + field + " arvojen pitää olla tekstiä");
  }
  return pairs;
}

std::vector<std::string> Texts(const Json& object, const char* field) {
  std::vector<std::string> texts;
  const auto found = object.find(field);
  if (found == object.end() || found->is_null()) return texts;
  if (!found->is_array()) throw Error(std::string("kentän ") + field + " pitää olla lista");
  for (const Json& value : *found) {
    if (!value.is_string()) throw Error(std::string("kentän ") + field + " pitää olla tekstejä");
    texts.push_back(value.get<std::string>());
  }
  return texts;
}

UploadBody BodyKind(const std::string& name) {
  // Names are matched exactly and a missing Body means multipart, so "binary" in lower case is
  // refused.
  if (name.empty() || name == "MultipartFormData") return UploadBody::MultipartFormData;
  if (name == "Binary") return UploadBody::Binary;
  if (name == "FormURLEncoded") return UploadBody::FormUrlEncoded;
  throw Error("lähetysmuotoa Body \"" + name + "\" ei tueta");
}

std::vector<std::string> AllTemplates(const UploaderDescription& d) {
  std::vector<std::string> all = {d.requestUrl, d.fileFormName, d.url, d.thumbnailUrl,
                                  d.deletionUrl, d.errorMessage};
  // RegexList is not scanned; the names and values of all three pair lists are.
  for (const auto* list : {&d.parameters, &d.headers, &d.arguments}) {
    for (const auto& [name, value] : *list) {
      all.push_back(name);
      all.push_back(value);
    }
  }
  return all;
}

}  // namespace

UploaderDescription ParseUploaderDescription(std::string_view json) {
  if (json.size() > kMaxDescriptionBytes) throw Error("tiedosto on suurempi kuin 1 Mt");
  // Parsing with exceptions off yields a discarded value on malformed input, which is reported as
  // one Error instead of a library exception.
  const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) throw Error("tiedosto ei ole kelvollista JSONia");
  if (!root.is_object()) throw Error("tiedosto ei ole JSON-olio");

  UploaderDescription d;
  d.name = Text(root, "Name");
  std::string method = Text(root, "RequestMethod");
  if (method.empty()) method = Text(root, "RequestType");
  // RequestMethod wins over RequestType; with neither, the default POST stays. The error quotes
  // the method as written, e.g. "get" rather than "GET".
  if (!method.empty()) d.method = Upper(method);
  if (d.method != "POST" && d.method != "PUT") {
    throw Error("pyyntötapaa \"" + method + "\" ei tueta (vain POST tai PUT)");
  }
  d.requestUrl = Text(root, "RequestURL");
  if (d.requestUrl.empty()) throw Error("kenttä RequestURL puuttuu");
  if (!StartsWithNoCase(d.requestUrl, "http://") && !StartsWithNoCase(d.requestUrl, "https://")) {
    throw Error("RequestURL-osoitteen pitää alkaa http:// tai https://");
  }
  d.parameters = Pairs(root, "Parameters");
  d.headers = Pairs(root, "Headers");
  d.body = BodyKind(Text(root, "Body"));
  d.arguments = Pairs(root, "Arguments");
  d.fileFormName = Text(root, "FileFormName");
  // Binary sends the picture as the whole body, so only that body kind needs no field name.
  if (d.fileFormName.empty() && d.body != UploadBody::Binary) {
    throw Error("kenttä FileFormName puuttuu");
  }
  d.regexList = Texts(root, "RegexList");
  d.url = Text(root, "URL");
  d.thumbnailUrl = Text(root, "ThumbnailURL");
  d.deletionUrl = Text(root, "DeletionURL");
  d.errorMessage = Text(root, "ErrorMessage");

  std::vector<std::string> asking;
  for (const std::string& text : AllTemplates(d)) {
    for (std::string& placeholder : PlaceholdersAskingPerson(text)) {
      // Duplicates across texts are dropped in first-seen order, so a placeholder used in several
      // fields is named once in the error.
      if (std::find(asking.begin(), asking.end(), placeholder) == asking.end()) {
        asking.push_back(std::move(placeholder));
      }
    }
  }
  if (!asking.empty()) {
    std::string names;
    for (const std::string& placeholder : asking) names += (names.empty() ? "" : ", ") + placeholder;
    throw Error("kuvaus kysyisi lähetettäessä käyttäjältä (" + names +
                "); sellaisia kohtia ei tueta");
  }
  return d;
}

}  // namespace mitoitin
