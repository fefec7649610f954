// Pictures from their files' bytes to RGBA. What is decoded is what the header check saw: the
// bytes are read once, their signature decides the format, and that format's own decoder runs
// on those same bytes (never a loader that guesses the format from the content).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PictureShape;

enum class DecodeStatus {
  Decoded,
  Broken,       // not a PNG or JPEG, beyond the limits, cut short, or otherwise unreadable
  OverBudget,   // more work than any picture of ours takes (a JPEG of too many scans)
  OutOfMemory,  // an allocation failed while decoding
  NoRoom,       // the memory for decoded pictures and sounds is spent
};

// A JPEG's decode goes over its picture once for every scan, however little a scan holds: a
// small file of many empty scans would take minutes. More scans than this, or more scans
// times pixels than this many passes over the largest picture, is more than any picture of
// ours needs (a progressive JPEG has about ten).
constexpr size_t kMaxJpegScans = 100;
constexpr int64_t kMaxJpegScanPasses = 40;

// A picture file bigger than this is not one of ours (no picture within the pixel limit needs
// more bytes than its pixels take).
constexpr size_t kMaxImageFileBytes = size_t(128) << 20;

// Decodes PNG or JPEG bytes to straight RGBA, top row first. The header is checked against
// imageSizeAllowed (with the GPU's own side limit, 0 for none) before anything is decoded;
// nothing decoded (px empty) unless Decoded, which also means the decoder's sides are the
// header's.
DecodeStatus decodePicture(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h);
// The same for a regular file of at most kMaxImageFileBytes, read once.
DecodeStatus decodePictureFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h);

// The decoders' set-up, which is not safe to race: once, before any worker decodes.
void initImageDecoders();
// What a worker thread that decoded pictures lets go of as it ends (SDL keeps an error text
// per thread, which a broken picture sets; only threads SDL made free theirs by themselves).
void releaseDecoderThread();
// A JPEG's work, from its markers alone: within kMaxJpegScans and kMaxJpegScanPasses for a
// picture of w x h (what every decoder checks before it decodes a JPEG).
bool jpegWithinBudget(const uint8_t* data, size_t len, int w, int h);
// A decoder's last step: a picture that did not decode leaves no pixels behind (its memory
// given back); one that did takes the sides its header gave.
DecodeStatus finishDecode(DecodeStatus status, std::vector<uint8_t>& px, int& w, int& h, int headerW, int headerH);

// What decoding a picture of these sides from a file of `fileBytes` takes while it runs,
// beyond the w x h x 4 bytes it gives: the file, the decoder's picture and its copy, and a
// JPEG's coefficients.
size_t decodeWorkspaceFor(int w, int h, size_t fileBytes);

// decodePicture(File) == Decoded.
bool decodeImageFile(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h);
bool decodeImageBytes(const uint8_t* data, size_t len, int maxSide, std::vector<uint8_t>& px, int& w, int& h);
// decodePictureFile with the picture's shape, then alpha premultiplied as the renderer uploads
// it (what a decode job runs).
DecodeStatus decodeForUpload(const std::string& path, int maxSide, std::vector<uint8_t>& px, int& w, int& h,
                             PictureShape& shape);

}  // namespace eng
