// What the placeholder pack draws for a file: the words of its name, matched to a picture.
// A word's weight decides when a name has several (the object beats the generic "item",
// "thumb" or "use"); the scene prefix gives a picture to names with no known word.
#pragma once
#include <cstdint>

// Two constant tables turn a file name into one picture: the first scores known words, the second
// falls back on the scene prefix. A name is split into words, the matching row with the highest
// weight gives its code point, and the prefixes count only when no word matched. Both tables are
// plain compile-time data with no lookup code, no end marker and no catch-all row, so a reader
// walks them by their array size and needs its own answer for a name that matches neither.
struct PictureWord {
  // Points at a string literal, so it lives as long as the program and nobody frees it; compare
  // the text, since == would compare addresses. Singular and plural are separate rows ("drop",
  // "drops"). Entries are meant for whole words: a substring search would find "on" (8) inside
  // "icon" (3) and draw the wrong picture.
  const char* word;
  // One Unicode code point, not encoded text. Many values lie above 0xFFFF (0x1F431), so 16 bits
  // would cut them short, while others such as 0x2615 are small. Several words may share one
  // picture, as "tub" and "bathtub" do.
  uint32_t emoji;
  // The larger number wins; the rows run from 2 to 9. With "bathroom" (2) and "mirror" (6) in one
  // name the mirror is drawn, and "sound" (9) beats "off" (8). Equal weights, such as "soap" and
  // "sponge" at 6, are not settled by the table. Rows are filled by position, and swapping this
  // number with the code point would still compile.
  int weight;
};

// Lower-case words (digits and the scene prefix stripped), a few common misspellings of the
// game's own file names included as they are spelled there.
inline constexpr PictureWord kPictureWords[] = {
    // pets
    {"cat", 0x1F431, 5}, {"char", 0x1F431, 3}, {"kitty", 0x1F431, 5}, {"puppy", 0x1F436, 6}, {"dog", 0x1F436, 6},
    {"sleeping", 0x1F634, 4}, {"think", 0x1F4AD, 6}, {"paw", 0x1F43E, 5},
    // bathroom
    {"tub", 0x1F6C1, 6}, {"bathtub", 0x1F6C1, 6}, {"bath", 0x1F6C1, 3}, {"bathroom", 0x1F6C1, 2},
    {"toilet", 0x1F6BD, 6}, {"shower", 0x1F6BF, 6}, {"soap", 0x1F9FC, 6}, {"sop", 0x1F9FC, 6},
    {"sponge", 0x1F9FD, 6}, {"spong", 0x1F9FD, 6}, {"towel", 0x1F9FB, 5}, {"mirror", 0x1FA9E, 6},
    {"washbasin", 0x1F6B0, 6}, {"tap", 0x1F6B0, 5}, {"water", 0x1F4A7, 4}, {"drops", 0x1F4A7, 4},
    {"drop", 0x1F4A7, 4}, {"flush", 0x1F6BD, 5}, {"plunger", 0x1FAA0, 6}, {"foam", 0x1FAE7, 5},
    {"bubbls", 0x1FAE7, 5}, {"bubble", 0x1FAE7, 5}, {"shampoo", 0x1F9F4, 6}, {"shmpoo", 0x1F9F4, 6},
    {"fly", 0x1FAB0, 6}, {"switch", 0x1F4A1, 5}, {"window", 0x1FA9F, 5}, {"mug", 0x2615, 5},
    {"shelf", 0x1F4DA, 3},
    // dentist
    {"teeth", 0x1F9B7, 6}, {"tooth", 0x1F9B7, 6}, {"toothbrush", 0x1FAA5, 7}, {"brush", 0x1FAA5, 5},
    {"mouth", 0x1F444, 5}, {"injection", 0x1F489, 6}, {"toung", 0x1F445, 6}, {"tongue", 0x1F445, 6},
    {"plucker", 0x1F527, 6}, {"freshner", 0x1F33F, 6}, {"spray", 0x1F4A8, 5}, {"crack", 0x1F528, 5},
    {"creck", 0x1F528, 5}, {"dentures", 0x1F9B7, 6}, {"plate", 0x1F37D, 5},
    // style
    {"dress", 0x1F457, 6}, {"dressup", 0x1F457, 4}, {"cupboard", 0x1F6AA, 6}, {"shirt", 0x1F455, 6},
    {"hat", 0x1F3A9, 6}, {"cap", 0x1F9E2, 6}, {"glasses", 0x1F453, 6}, {"goggles", 0x1F97D, 6},
    {"shoe", 0x1F45F, 6}, {"shoes", 0x1F45F, 6}, {"bow", 0x1F380, 6}, {"crown", 0x1F451, 6},
    {"necklace", 0x1F4FF, 6}, {"scarf", 0x1F9E3, 6}, {"bag", 0x1F45C, 6}, {"hair", 0x1F487, 3},
    {"makeup", 0x1F484, 4}, {"makepu", 0x1F484, 4}, {"lipstick", 0x1F484, 6}, {"lips", 0x1F444, 6},
    {"blush", 0x1F60A, 6}, {"eyeshadow", 0x1F441, 6}, {"lens", 0x1F441, 6}, {"tattoo", 0x2B50, 6},
    {"nail", 0x1F485, 4}, {"polish", 0x1F485, 5}, {"glitter", 0x2728, 6}, {"dimond", 0x1F48E, 6},
    {"diamond", 0x1F48E, 6}, {"trimm", 0x2702, 6}, {"trimmer", 0x2702, 6}, {"trim", 0x2702, 6},
    {"tissue", 0x1F9FB, 6}, {"cotton", 0x1F9F6, 6}, {"stick", 0x1F9F6, 4}, {"remover", 0x1F9F4, 5},
    {"shiner", 0x2728, 6}, {"shining", 0x2728, 6}, {"skin", 0x1F9F4, 4}, {"bottle", 0x1F9F4, 5},
    {"bottal", 0x1F9F4, 5}, {"star", 0x2B50, 6}, {"fallingstar", 0x1F320, 6},
    // kitchen
    {"egg", 0x1F95A, 6}, {"milk", 0x1F95B, 6}, {"cheese", 0x1F9C0, 6}, {"flour", 0x1F33E, 6},
    {"blender", 0x1F944, 6}, {"mix", 0x1F944, 5}, {"mixture", 0x1F944, 5}, {"bowel", 0x1F963, 5},
    {"bowl", 0x1F963, 5}, {"oven", 0x1F525, 6}, {"ovan", 0x1F525, 6}, {"tray", 0x1F9C1, 5},
    {"cup", 0x1F9C1, 5}, {"cake", 0x1F9C1, 6}, {"cupcake", 0x1F9C1, 7}, {"cack", 0x1F9C1, 6},
    {"cream", 0x1F366, 6}, {"cherry", 0x1F352, 6}, {"sprinkle", 0x1F36C, 6}, {"candy", 0x1F36C, 6},
    {"chocolate", 0x1F36B, 6}, {"strawberry", 0x1F353, 6}, {"jug", 0x1FAD7, 6}, {"sugar", 0x1F36C, 6},
    {"salt", 0x1F9C2, 6},
    // puzzles
    {"puzzle", 0x1F9E9, 4}, {"jigsaw", 0x1F9E9, 5}, {"pipe", 0x1F527, 5}, {"pipes", 0x1F527, 5},
    {"valve", 0x1F6B0, 6}, {"curve", 0x1F527, 4}, {"score", 0x1F3C6, 6},
    // the room
    {"sofa", 0x1F6CB, 6}, {"books", 0x1F4DA, 6}, {"table", 0x1FA91, 4}, {"drawer", 0x1F5C4, 6},
    {"trash", 0x1F5D1, 6}, {"object", 0x1F34C, 7}, {"dustbin", 0x1F5D1, 7}, {"dust", 0x1F5D1, 5}, {"fire", 0x1F9EF, 6},
    {"extinguisher", 0x1F9EF, 7}, {"pot", 0x1FAB4, 6}, {"leaf", 0x1F343, 6}, {"plant", 0x1FAB4, 6},
    {"speaker", 0x1F50A, 6}, {"notes", 0x1F3B5, 6}, {"carpet", 0x1F9F6, 5}, {"carpate", 0x1F9F6, 5},
    {"door", 0x1F6AA, 6}, {"stiches", 0x1FAA1, 6}, {"stitch", 0x1FAA1, 6}, {"needle", 0x1FAA1, 6},
    {"iron", 0x1F454, 6}, {"cover", 0x1F9F5, 5}, {"dirt", 0x1F7E4, 7}, {"dirty", 0x1F7E4, 7}, {"cut", 0x1FA79, 7},
    {"smoke", 0x1F32B, 5}, {"fog", 0x1F32B, 5}, {"wall", 0x1F9F1, 2}, {"floor", 0x1F7EB, 2},
    {"lamp", 0x1F4A1, 6}, {"clock", 0x23F0, 6}, {"bed", 0x1F6CF, 6},
    // buttons and icons
    {"play", 0x25B6, 7}, {"points", 0x1F446, 6}, {"point", 0x1F446, 6}, {"setting", 0x2699, 7}, {"settings", 0x2699, 7}, {"home", 0x1F3E0, 7},
    {"close", 0x274C, 6}, {"exit", 0x1F6AA, 7}, {"yes", 0x2705, 8}, {"no", 0x274E, 8},
    {"on", 0x2705, 8}, {"off", 0x1F6AB, 8}, {"sound", 0x1F50A, 9}, {"music", 0x1F3B5, 9},
    {"more", 0x2795, 7}, {"privacy", 0x1F512, 7}, {"policy", 0x1F512, 6}, {"lock", 0x1F512, 8},
    {"ad", 0x1F4FA, 6}, {"video", 0x1F3AC, 7}, {"done", 0x2714, 7}, {"okbtn", 0x2714, 7},
    {"ok", 0x2714, 7}, {"tick", 0x2714, 7}, {"next", 0x27A1, 7}, {"right", 0x27A1, 3},
    {"previous", 0x2B05, 7}, {"left", 0x2B05, 3}, {"back", 0x2B05, 2}, {"arrow", 0x27A1, 5},
    {"help", 0x2753, 7}, {"level", 0x1F3E0, 5}, {"resume", 0x25B6, 7}, {"icon", 0x1F381, 3},
    {"sparkle", 0x2728, 6}, {"particle", 0x2728, 4}, {"particls", 0x2728, 4}, {"loading", 0x23F3, 4},
    {"title", 0x1F43E, 3}, {"zoom", 0x1F50D, 6}, {"hand", 0x1F446, 4}, {"indication", 0x1F446, 5},
    {"joy", 0x1F929, 6}, {"complete", 0x1F389, 6},
};

// A picture for names with no word above, by the scene that uses them.
struct PicturePrefix {
  // Upper case, unlike the words above, and "MG2" holds a digit, so it has to be compared with the
  // name before lower-casing or digit stripping.
  const char* prefix;
  // A single code point as above, with no weight beside it, because a name starts with one scene
  // prefix and nothing has to be ranked.
  uint32_t emoji;
};
// Order matters to a search that takes the first row the name starts with: "BT" also begins "BTV",
// so "BTV" must stay ahead of it. Were "BT" first, a "BTV" name would get 0x1F518 instead of
// 0x1F6C1. Put any longer prefix before a shorter one it begins with.
inline constexpr PicturePrefix kPicturePrefixes[] = {
    {"LS", 0x1F3E0},  {"BTV", 0x1F6C1}, {"WBV", 0x1F6B0}, {"DEV", 0x1F9B7},  {"CDRSV", 0x1F457},
    {"PDRSV", 0x1F457}, {"CMKPV", 0x1F484}, {"PMKPV", 0x1F484}, {"NAV", 0x1F485}, {"FMV", 0x1F963},
    {"CUDV", 0x1F9C1}, {"PZ", 0x1F9E9},  {"JPV", 0x1F9E9}, {"PJV", 0x1F527},  {"MG2", 0x1F50D},
    {"MS", 0x1F43E},  {"LD", 0x23F3},   {"BT", 0x1F518},
};
