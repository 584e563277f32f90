// Blending of 32-bit pixels whose alpha is the top byte, the colour
// channels in any order: the renderer's blend, "over" with straight alpha.
//   colour = over × a + under × (1 − a),  alpha = a + under's alpha × (1 − a)
// Two channels are worked at once in the halves of a 32-bit word.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Each 16-bit lane of `lanes` (at most 65,280) divided by 255, rounded.
inline uint32_t lanesBy255(uint32_t lanes) {
  lanes += 0x00800080u;
  return ((lanes + ((lanes >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// A colour blended onto many pixels: its share worked out once.
class ConstantBlend {
 public:
  explicit ConstantBlend(uint32_t over) : keep_(255 - (over >> 24)) {
    const uint32_t a = over >> 24;
    const uint32_t o = over | 0xff000000u;  // alpha's share is a × 255
    rb_ = (o & 0x00ff00ffu) * a;
    ag_ = ((o >> 8) & 0x00ff00ffu) * a;
  }
  uint32_t onto(uint32_t under) const {
    const uint32_t rb = rb_ + (under & 0x00ff00ffu) * keep_;
    const uint32_t ag = ag_ + ((under >> 8) & 0x00ff00ffu) * keep_;
    return lanesBy255(rb) | (lanesBy255(ag) << 8);
  }

 private:
  uint32_t keep_, rb_ = 0, ag_ = 0;
};

inline uint32_t blendOver(uint32_t over, uint32_t under) {
  const uint32_t a = over >> 24;
  if (a == 0) return under;
  if (a == 255) return over;
  return ConstantBlend(over).onto(under);
}

// `over` blended onto `count` pixels from `row`: four at a time, with all
// channels of two pixels in one register, where the machine has SSE2.
inline void blendRow(uint32_t* row, int count, uint32_t over) {
  const ConstantBlend blend(over);
  int i = 0;
#if defined(__SSE2__)
  const auto a = static_cast<short>(over >> 24);
  const __m128i zero = _mm_setzero_si128();
  const __m128i share =
      _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(over | 0xff000000u)), zero),
                      _mm_set1_epi16(a));
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
  const __m128i half = _mm_set1_epi16(128);
  auto by255 = [&](__m128i lanes) {
    lanes = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(lanes, keep), share), half);
    return _mm_srli_epi16(_mm_add_epi16(lanes, _mm_srli_epi16(lanes, 8)), 8);
  };
  for (; i + 4 <= count; i += 4) {
    auto* at = reinterpret_cast<__m128i*>(row + i);
    const __m128i under = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_packus_epi16(by255(_mm_unpacklo_epi8(under, zero)),
                                          by255(_mm_unpackhi_epi8(under, zero))));
  }
#endif
  for (; i < count; ++i)
    row[i] = blend.onto(row[i]);
}

// `count` image pixels from `over` blended onto as many from `row`, each by
// its own alpha, after tinting them by `tint` (white at full alpha: none).
// Four at a time where the machine has SSE2: four opaque ones are copied and
// four fully transparent ones skipped.
inline void blendImageRow(uint32_t* row, const uint32_t* over, int count, uint32_t tint);

// c × t / 255, rounded, for each byte: a pixel tinted and faded.
inline uint32_t tinted(uint32_t p, uint32_t tint) {
  const uint32_t rb =
      ((p & 0xffu) * (tint & 0xffu)) | ((((p >> 16) & 0xffu) * ((tint >> 16) & 0xffu)) << 16);
  const uint32_t ag =
      (((p >> 8) & 0xffu) * ((tint >> 8) & 0xffu)) | (((p >> 24) * (tint >> 24)) << 16);
  return lanesBy255(rb) | (lanesBy255(ag) << 8);
}

inline void blendImageRow(uint32_t* row, const uint32_t* over, int count, uint32_t tint) {
  const bool plain = tint == 0xffffffffu;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i tintLanes =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);  // both pixels
  auto by255 = [&](__m128i lanes) {
    lanes = _mm_add_epi16(lanes, half);
    return _mm_srli_epi16(_mm_add_epi16(lanes, _mm_srli_epi16(lanes, 8)), 8);
  };
  // Two pixels in 16-bit lanes.
  auto blendTwo = [&](__m128i o, __m128i u) {
    if (!plain) o = by255(_mm_mullo_epi16(o, tintLanes));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(o, 0xff), 0xff);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    o = _mm_or_si128(_mm_andnot_si128(_mm_cmpgt_epi16(alphaLanes, zero), o), alphaLanes);
    return by255(_mm_add_epi16(_mm_mullo_epi16(o, a), _mm_mullo_epi16(u, keep)));
  };
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; i + 4 <= count; i += 4) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(over + i));
    const int alphas = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(o, alphaMask), zero));
    if (alphas == 0xffff) continue;  // all four fully transparent
    auto* at = reinterpret_cast<__m128i*>(row + i);
    if (plain &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(o, alphaMask), alphaMask)) == 0xffff) {
      _mm_storeu_si128(at, o);  // all four opaque
      continue;
    }
    const __m128i u = _mm_loadu_si128(at);
    _mm_storeu_si128(
        at, _mm_packus_epi16(blendTwo(_mm_unpacklo_epi8(o, zero), _mm_unpacklo_epi8(u, zero)),
                             blendTwo(_mm_unpackhi_epi8(o, zero), _mm_unpackhi_epi8(u, zero))));
  }
#endif
  for (; i < count; ++i)
    row[i] = blendOver(plain ? over[i] : tinted(over[i], tint), row[i]);
}

}  // namespace engine
