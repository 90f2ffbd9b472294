// Defensive reading of the service's documents: a value is taken as text or number whatever
// the service sent (a number where a text is expected, a missing key, a wrong type), and the
// app's own resource names built from service codes pass the safe-name function.
#pragma once

#include <string>

#include "platform/types.h"

namespace korva::win {

// The field as text by the rule of jsonText: a text as it is, a whole number without a
// fraction, another number as JSON writes it; "" for a missing key, null, a list or a record
// (or when `item` is no record).
std::string text(const Json& item, const char* key);
// The field as a number: a number, or a text that holds one; 0 otherwise.
double number(const Json& item, const char* key);
// The field's number truncated to an int, saturating at the ends of the range.
int integer(const Json& item, const char* key);
// `d` truncated to an int, saturating at the ends of the range (0 for NaN): a size or count
// worked out from a document's numbers may be far outside it.
int toInt(double d);
// The field itself; null for a missing key or when `item` is no record.
const Json& member(const Json& item, const char* key);
// Element `idx` (from 1) of a list; null when `list` is no list or `idx` is out of range.
const Json& at(const Json& list, int idx);

// Sees every key that text, number and member look up in a record (from any thread), so that
// the editors' tools can tell which keys of the documents the screens read. None by default;
// installing one while documents are being read is the caller's affair.
using KeyReadObserver = void (*)(const char* key);
void observeKeyReads(KeyReadObserver observer);

// A team logo among the app's resources: size folder + "/" + the safe name of code + ".png".
std::string logoFile(int size, const std::string& code);

// Marker files: a record {"read": n} named "<nr>.json" in the temporary directory says that the
// item `nr` was dealt with (a notification read or closed, a poll voted on).
bool hasMarker(const std::string& nr);
void writeMarker(const std::string& nr, int read);

// Whether an address from the service may be opened: http or https only.
bool isWebAddress(const std::string& url);

}  // namespace korva::win
