// tl::platform::PixelBuffer: a reference-counted picture in CPU memory, in the place of a
// surface-backed CoreVideo pixel buffer. Decoders and the video output fill it; the video
// import reads it. Formats, planes and attachments mirror what CoreVideo reports, so the
// import's checks work on it unchanged.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tl::platform {

// A four-character code as CoreVideo writes it: the first character in the top byte.
constexpr uint32_t FourCharCode(std::string_view code) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Two-plane 4:2:0 (a luma plane, then one plane of interleaved Cb Cr pairs).
inline constexpr uint32_t kPixelFormat420v = FourCharCode("420v");  // 8 bit, video range
inline constexpr uint32_t kPixelFormat420f = FourCharCode("420f");  // 8 bit, full range
inline constexpr uint32_t kPixelFormatX420 = FourCharCode("x420");  // 10 bit in 16-bit words, video range
inline constexpr uint32_t kPixelFormatXf20 = FourCharCode("xf20");  // 10 bit in 16-bit words, full range

// Three-plane 4:2:0 (luma, Cb, Cr), 8 bit: how software decoders deliver pictures, shown
// from the decoder's own memory without first interleaving the chroma.
inline constexpr uint32_t kPixelFormatY420 = FourCharCode("y420");  // video range
inline constexpr uint32_t kPixelFormatF420 = FourCharCode("f420");  // full range

// True for the four two-plane 4:2:0 formats above.
bool IsBiPlanar420(uint32_t format);
// True for 'y420' and 'f420'.
bool IsPlanar420(uint32_t format);
// True for 'x420' and 'xf20'.
bool IsTenBit(uint32_t format);
// True for '420f', 'xf20' and 'f420'.
bool IsFullRange(uint32_t format);
// The two-plane 4:2:0 format for a depth (8, or 9 and more) and range.
uint32_t BiPlanar420Format(unsigned bits_per_component, bool full_range);

// Values of the colour attachments (CoreVideo's image-buffer keys of the same names).
enum class YCbCrMatrix : uint8_t { ItuR601, ItuR709, ItuR2020, Smpte240M };
enum class TransferFunction : uint8_t {
  ItuR709, SmpteSt2084Pq, ItuR2100Hlg, Smpte240M, Linear, Srgb, Gamma22, Gamma28 };
enum class ColorPrimaries : uint8_t { ItuR709, Ebu3213, SmpteC, ItuR2020, DciP3, P3D65 };

// Byte blocks of HDR metadata, stored as given (big-endian where the producer wrote so).
enum class DataAttachment : uint8_t {
  MasteringDisplayColorVolume,  // 24 bytes, SMPTE ST 2086 layout
  ContentLightLevelInfo,        // 4 bytes: MaxCLL, MaxFALL
  AmbientViewingEnvironment,    // 8 bytes
};

// Geometry of one plane: samples across, rows, bytes per sample (2 for a CbCr pair of
// 8-bit values, 4 for a pair of 16-bit words).
struct PlaneLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytes_per_sample = 1;
};

// Whether the memory stands in for an IOSurface. Every buffer the system makes has one;
// the other kind exists so that the import's refusal can be tested.
enum class SurfaceBacking : uint8_t { Surface, None };

class PixelBuffer;
class PixelBufferPool;
struct PixelBufferPoolState;

// Owning handle; copying it retains, destroying it releases. Null means no buffer.
class PixelBufferRef {
 public:
  PixelBufferRef() = default;
  PixelBufferRef(const PixelBufferRef& other);
  PixelBufferRef(PixelBufferRef&& other) noexcept : buffer_(std::exchange(other.buffer_, nullptr)) {}
  PixelBufferRef& operator=(PixelBufferRef other) noexcept;
  ~PixelBufferRef();

  // Takes over one reference the caller already holds (as from PixelBuffer::Retain).
  static PixelBufferRef Adopt(PixelBuffer* buffer);
  // Takes a new reference to a lent buffer (null gives a null handle).
  static PixelBufferRef Share(PixelBuffer* buffer);
  // Hands the reference to the caller, who releases it later with PixelBuffer::Release.
  PixelBuffer* Detach() { return std::exchange(buffer_, nullptr); }

  PixelBuffer* get() const { return buffer_; }
  PixelBuffer* operator->() const { return buffer_; }
  PixelBuffer& operator*() const { return *buffer_; }
  explicit operator bool() const { return buffer_ != nullptr; }

 private:
  PixelBuffer* buffer_ = nullptr;
};

class PixelBuffer {
 public:
  struct Plane {
    uint8_t* data = nullptr;
    uint32_t width = 0;   // samples
    uint32_t height = 0;  // rows
    uint32_t stride = 0;  // bytes per row, at least width * bytes per sample
  };

  // A two-plane 4:2:0 buffer of the given format and size (odd sizes round the chroma
  // plane up). Null for another format or a zero size. Pixel bytes are not cleared.
  static PixelBufferRef CreateBiPlanar420(uint32_t format, uint32_t width, uint32_t height);
  // Any format with explicit planes (1 to 3); null for no planes or a zero-sized one.
  static PixelBufferRef Create(uint32_t format, uint32_t width, uint32_t height,
                               std::span<const PlaneLayout> planes,
                               SurfaceBacking backing = SurfaceBacking::Surface);
  // Planes (1 to 3) in memory the caller owns and lends until the last reference goes;
  // then `release(context)` runs once, on whichever thread released. Null (and no call of
  // `release`) for no planes, a zero-sized or dataless one, or a null `release`.
  static PixelBufferRef Wrap(uint32_t format, uint32_t width, uint32_t height,
                             std::span<const Plane> planes, void (*release)(void*), void* context);

  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  // Reference counting; any thread. Release of the last reference frees the buffer or
  // hands it back to the pool it came from.
  void Retain();
  void Release();
  // Current count; for tests and diagnostics only (another thread may change it).
  uint32_t reference_count() const { return refs_.load(std::memory_order_acquire); }

  uint32_t format() const { return format_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  bool has_surface() const { return backing_ == SurfaceBacking::Surface; }
  size_t plane_count() const { return plane_count_; }
  // Index below plane_count().
  const Plane& plane(size_t index) const { return planes_[index]; }

  // Attachments. Written only by the producer before the buffer is shared; read on any
  // thread afterwards. Absent values read as nullopt or null.
  std::optional<YCbCrMatrix> matrix() const { return matrix_; }
  std::optional<TransferFunction> transfer_function() const { return transfer_; }
  std::optional<ColorPrimaries> color_primaries() const { return primaries_; }
  void SetMatrix(std::optional<YCbCrMatrix> value) { matrix_ = value; }
  void SetTransferFunction(std::optional<TransferFunction> value) { transfer_ = value; }
  void SetColorPrimaries(std::optional<ColorPrimaries> value) { primaries_ = value; }
  // Null when absent; the block has the size it was given, whatever that is.
  const std::vector<uint8_t>* data_attachment(DataAttachment key) const;
  void SetDataAttachment(DataAttachment key, std::span<const uint8_t> bytes);
  // Sets the block only when none is present; true when it was set.
  bool SetDataAttachmentIfAbsent(DataAttachment key, std::span<const uint8_t> bytes);
  void RemoveAllAttachments();

 private:
  friend class PixelBufferPool;
  friend struct PixelBufferPoolState;
  PixelBuffer() = default;
  ~PixelBuffer();
  static PixelBuffer* Allocate(uint32_t format, uint32_t width, uint32_t height,
                               std::span<const PlaneLayout> planes, SurfaceBacking backing);

  std::atomic<uint32_t> refs_{1};
  uint32_t format_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  SurfaceBacking backing_ = SurfaceBacking::Surface;
  size_t plane_count_ = 0;
  Plane planes_[3];
  std::unique_ptr<uint8_t, void (*)(void*)> memory_{nullptr, nullptr};
  // Lent planes go back to their owner here.
  void (*release_)(void*) = nullptr;
  void* release_context_ = nullptr;
  std::optional<YCbCrMatrix> matrix_;
  std::optional<TransferFunction> transfer_;
  std::optional<ColorPrimaries> primaries_;
  std::optional<std::vector<uint8_t>> data_[3];
  // The pool a released buffer goes back to; null for a buffer made on its own.
  std::shared_ptr<PixelBufferPoolState> pool_;
};

}  // namespace tl::platform
