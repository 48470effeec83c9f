// The fifty animals. Every level is one row of parts (ears, snout, pattern, tail, horns, wings,
// accessories) and colours, drawn by one chibi template: big head over a small round body. What a row
// may carry grows with the level, so the early animals are plain and soft and the last ones glow,
// wear crowns and sit in a ring of sparkles.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Draw.hpp"
#include "Sprites.hpp"

namespace Art {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSize = 256;
// The mirror axis, half of kSize. Most paired parts are written with left-hand coordinates and
// reflected about this column, so a literal x turns into 256 - x on the right.
constexpr double kCx = 128;

// The value decides the layer as well as the shape. DrawBackEars paints Long, Pointed, Owl, Round,
// BigRound, Pig, Elephant and Gills before the head; DrawFrontEars paints Floppy, Lamb and Tuft
// over it. Other parts look at it too: None gives a frog its raised eyes and shortens the crest of
// spikes.
enum class Ears { None, Tuft, Long, Pointed, Floppy, Round, Pig, BigRound, Elephant, Gills, Owl, Lamb };
// Beak also makes DrawBody paint orange feet without pads, so it marks an animal as a bird.
enum class Snout { None, Beak, Cat, Dog, Pig, Bunny, Frog, Trunk, Bear };
// Spots, Stripes and Galaxy cover head and body, Patches and Flames the head alone. EyePatch and
// Mask are painted on the face inside DrawHead, while Wool, Spikes and Mane are shapes of their
// own drawn behind the part they belong to.
enum class Pattern { None, Spots, Stripes, EyePatch, Mask, Patches, Galaxy, Wool, Spikes, Mane, Flames };
enum class Tail { None, Fluffy, Thin, Curly, Ringed, Fox, Flame, NineTails, Feather, Dragon };
enum class Horn { None, Unicorn, Nubs, Antlers, Dragon, Crystal };
// Flippers are not drawn with the wings: DrawBody turns the arms into them, so they sit in front
// of the body.
enum class Wings { None, Angel, Bat, Dragon, Fairy, Phoenix, Flippers };
enum class Eyes { Dot, Sparkle, Happy, Big, Star };
// One bit per item, so a row can combine several with |. A new item needs an unused bit, and a
// test in the pass for its layer: back, neck, head or hand.
enum Acc : unsigned {
  kNone = 0,
  kBow = 1u << 0,
  kBowTie = 1u << 1,
  kLeaf = 1u << 2,
  kScarf = 1u << 3,
  kFlower = 1u << 4,
  kFlowerCrown = 1u << 5,
  kBeanie = 1u << 6,
  kGradCap = 1u << 7,
  kWitchHat = 1u << 8,
  kBell = 1u << 9,
  kCrown = 1u << 10,
  kTiara = 1u << 11,
  kBigCrown = 1u << 12,
  kCape = 1u << 13,
  kGem = 1u << 14,
  kHalo = 1u << 15,
  kWand = 1u << 16,
  kCarrot = 1u << 17,
};

// The table fills these fields by position, so a field added or moved here shifts the meaning of
// the rows; new ones belong at the end with a default. Colours are 0xRRGGBB. Several drawing
// functions compare the raw number, for example body == 0xffffff, so changing a shade slightly can
// also change how a pattern or outline is drawn.
struct Animal {
  const char* kind;  // for readers of this table only
  uint32_t body, belly, accent, second;
  Ears ears;
  Snout snout;
  Pattern pattern;
  Tail tail;
  Horn horn;
  Wings wings;
  Eyes eyes;
  unsigned acc;
  // A non-zero value also switches the scarf, the flower and the tiara's centre stone to other
  // colours, and the exact value 0xffd8a8 turns the forehead gem blue.
  uint32_t aura;  // glow colour for the magical ones (0: none)
  // Rows that stop at the aura take this dark brown. A row that wants its own eye colour but no
  // glow still has to write the 0 for the aura first, as the witch kitty does.
  uint32_t eyeColor = 0x3a2a2e;
};

// clang-format off
const Animal kAnimals[50] = {
  {"chick",        0xffe066, 0xfff3b0, 0xffa94d, 0xffd43b, Ears::Tuft,     Snout::Beak,  Pattern::None,     Tail::None,     Horn::None,    Wings::Flippers, Eyes::Dot,     kNone, 0},
  {"bunny",        0xfbf4f0, 0xffffff, 0xffb3c6, 0xffd6e0, Ears::Long,     Snout::Bunny, Pattern::None,     Tail::Fluffy,   Horn::None,    Wings::None,     Eyes::Dot,     kNone, 0},
  {"piglet",       0xffc2d1, 0xffe3ea, 0xff8fab, 0xff9fb8, Ears::Pig,      Snout::Pig,   Pattern::None,     Tail::Curly,    Horn::None,    Wings::None,     Eyes::Happy,   kNone, 0},
  {"kitten",       0xaab4d6, 0xf4f4fb, 0xff9eb0, 0x8d98c0, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Dot,     kNone, 0},
  {"puppy",        0xe9c896, 0xfff4e0, 0xffa8b8, 0xb9875a, Ears::Floppy,   Snout::Dog,   Pattern::None,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Dot,     kNone, 0},
  {"lamb",         0xfffaf0, 0xfff1d6, 0xffb8c8, 0xf5e6c8, Ears::Lamb,     Snout::Bunny, Pattern::Wool,     Tail::None,     Horn::None,    Wings::None,     Eyes::Happy,   kNone, 0},
  {"mouse",        0xf4eef2, 0xffffff, 0xffa6bd, 0xd9cfd6, Ears::BigRound, Snout::Cat,   Pattern::None,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Dot,     kNone, 0},
  {"duckling",     0xfdfdf7, 0xfff8dc, 0xffa94d, 0xe8eef5, Ears::Tuft,     Snout::Beak,  Pattern::None,     Tail::Feather,  Horn::None,    Wings::Flippers, Eyes::Dot,     kNone, 0},
  {"hamster",      0xffdc9a, 0xfff5e6, 0xff9fb0, 0xffffff, Ears::Round,    Snout::Bunny, Pattern::Patches,  Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kNone, 0},
  {"frog",         0x8fd36b, 0xe8f8c8, 0xff9fb0, 0x6cbf4c, Ears::None,     Snout::Frog,  Pattern::Spots,    Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kNone, 0},
  {"bear cub",     0xa26f4a, 0xf3dcc0, 0xff9fb0, 0x8a5c3c, Ears::Round,    Snout::Bear,  Pattern::None,     Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kBowTie, 0},
  {"panda",        0xfafafa, 0xffffff, 0xffb3c6, 0x3d3b45, Ears::Round,    Snout::Bear,  Pattern::EyePatch, Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kLeaf, 0},
  {"fox",          0xff9a4d, 0xfff6ea, 0xff9fb0, 0xffffff, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::Fox,      Horn::None,    Wings::None,     Eyes::Happy,   kFlower, 0},
  {"penguin",      0x4a5a86, 0xffffff, 0xffa94d, 0x334166, Ears::None,     Snout::Beak,  Pattern::None,     Tail::None,     Horn::None,    Wings::Flippers, Eyes::Sparkle, kScarf, 0},
  {"koala",        0xb5bcc9, 0xeef0f4, 0xffa8bd, 0x8e96a6, Ears::BigRound, Snout::Bear,  Pattern::None,     Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kLeaf, 0},
  {"calico cat",   0xfffaf2, 0xffffff, 0xffa6bd, 0xf29e4c, Ears::Pointed,  Snout::Cat,   Pattern::Patches,  Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kBell, 0},
  {"dalmatian",    0xffffff, 0xffffff, 0xffa6bd, 0x3d3b45, Ears::Floppy,   Snout::Dog,   Pattern::Spots,    Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kBow, 0},
  {"tiger cub",    0xffa94d, 0xfff4e0, 0xff9fb0, 0x5a3a2e, Ears::Round,    Snout::Cat,   Pattern::Stripes,  Tail::Ringed,   Horn::None,    Wings::None,     Eyes::Sparkle, kNone, 0},
  {"raccoon",      0xa3a6b4, 0xf1f0f4, 0xffa6bd, 0x4a4b58, Ears::Pointed,  Snout::Dog,   Pattern::Mask,     Tail::Ringed,   Horn::None,    Wings::None,     Eyes::Sparkle, kScarf, 0},
  {"calf",         0xfff4e6, 0xffe3ea, 0xffb3c6, 0xa0643c, Ears::Lamb,     Snout::Pig,   Pattern::Patches,  Tail::Thin,     Horn::Nubs,    Wings::None,     Eyes::Happy,   kBell, 0},
  {"owl",          0xb48a68, 0xf6e2c8, 0xffb070, 0x8c6448, Ears::Owl,      Snout::Beak,  Pattern::None,     Tail::None,     Horn::None,    Wings::Flippers, Eyes::Big,     kGradCap, 0},
  {"lion cub",     0xffc45c, 0xfff1d0, 0xff9fb0, 0xe0782e, Ears::Round,    Snout::Bear,  Pattern::Mane,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kNone, 0},
  {"fawn",         0xd8955a, 0xfff0dc, 0xffa6bd, 0xfff6ea, Ears::Floppy,   Snout::Dog,   Pattern::Spots,    Tail::Fluffy,   Horn::Antlers, Wings::None,     Eyes::Sparkle, kFlower, 0},
  {"red panda",    0xe0673a, 0xfff0e0, 0xff9fb0, 0x5a2e26, Ears::Pointed,  Snout::Bear,  Pattern::Mask,     Tail::Ringed,   Horn::None,    Wings::None,     Eyes::Happy,   kLeaf, 0},
  {"flower sheep", 0xf783b8, 0xffe3f0, 0xff9fb8, 0xff9fc4, Ears::Lamb,     Snout::Bunny, Pattern::Wool,     Tail::None,     Horn::Nubs,    Wings::None,     Eyes::Sparkle, kFlowerCrown, 0},
  {"lilac bunny",  0xd9c7ff, 0xf6f0ff, 0xff9fc8, 0xb59cf0, Ears::Long,     Snout::Bunny, Pattern::None,     Tail::Fluffy,   Horn::None,    Wings::None,     Eyes::Star,    kBow | kCarrot, 0},
  {"witch kitty",  0x5e5478, 0xe8e0f5, 0xff9fc8, 0x453d5c, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kWitchHat, 0, 0x8de06b},
  {"husky",        0x6b7a94, 0xffffff, 0xffa6bd, 0xf4f8ff, Ears::Pointed,  Snout::Dog,   Pattern::Mask,     Tail::Fox,      Horn::None,    Wings::None,     Eyes::Sparkle, kScarf, 0, 0x4dabf7},
  {"polar bear",   0xf4f8ff, 0xffffff, 0xffb3c6, 0xc7d6ea, Ears::Round,    Snout::Bear,  Pattern::None,     Tail::None,     Horn::None,    Wings::None,     Eyes::Happy,   kBeanie, 0},
  {"hedgehog",     0xf3d9b8, 0xfff6ea, 0xff9fb0, 0x6b4a3a, Ears::Round,    Snout::Dog,   Pattern::Spikes,   Tail::None,     Horn::None,    Wings::None,     Eyes::Sparkle, kFlower, 0},
  {"elephant",     0xa8b8dc, 0xdfe6f7, 0xffa6c8, 0x8797c0, Ears::Elephant, Snout::Trunk, Pattern::None,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kTiara, 0xa5d8ff},
  {"axolotl",      0xffb8d9, 0xffe3f0, 0xff7fb0, 0xff8fc0, Ears::Gills,    Snout::Frog,  Pattern::Spots,    Tail::None,     Horn::None,    Wings::None,     Eyes::Happy,   kGem, 0xffc9e6},
  {"bat",          0x8a78c8, 0xe4dcff, 0xff9fc8, 0x5e4ea0, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::None,     Horn::None,    Wings::Bat,      Eyes::Sparkle, kBowTie, 0xb197fc},
  {"angel bunny",  0xffffff, 0xfff8fb, 0xffa6c8, 0xfff0f6, Ears::Long,     Snout::Bunny, Pattern::None,     Tail::Fluffy,   Horn::None,    Wings::Angel,    Eyes::Star,    kHalo, 0xfff3bf},
  {"fairy cat",    0xffd1e8, 0xfff4fa, 0xff8fc0, 0xc9a8ff, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::Thin,     Horn::None,    Wings::Fairy,    Eyes::Star,    kWand | kFlower, 0xe5dbff, 0x7048e8},
  {"unicorn",      0xfffafc, 0xffffff, 0xffa6c8, 0xb197fc, Ears::Pointed,  Snout::Bunny, Pattern::Mane,     Tail::Fluffy,   Horn::Unicorn, Wings::None,     Eyes::Star,    kFlower, 0xffdeeb, 0x7048e8},
  {"pegasus",      0xe7f5ff, 0xffffff, 0xffa6c8, 0x74c0fc, Ears::Pointed,  Snout::Bunny, Pattern::Mane,     Tail::Fluffy,   Horn::None,    Wings::Angel,    Eyes::Star,    kGem, 0xd0ebff, 0x1c7ed6},
  {"baby dragon",  0x8ce99a, 0xfff3bf, 0xff9fb0, 0x51cf66, Ears::None,     Snout::Bear,  Pattern::Spikes,   Tail::Dragon,   Horn::Dragon,  Wings::Dragon,   Eyes::Sparkle, kNone, 0xd3f9d8},
  {"frost dragon", 0xa5d8ff, 0xf1f9ff, 0xffb3d1, 0x4dabf7, Ears::None,     Snout::Bear,  Pattern::Spikes,   Tail::Dragon,   Horn::Crystal, Wings::Dragon,   Eyes::Star,    kTiara, 0xd0ebff, 0x1864ab},
  {"phoenix",      0xff8a4d, 0xffe066, 0xffc078, 0xff5c3c, Ears::Tuft,     Snout::Beak,  Pattern::Flames,   Tail::Flame,    Horn::None,    Wings::Phoenix,  Eyes::Star,    kGem, 0xffd8a8, 0xc92a2a},
  {"star fox",     0xfcc2d7, 0xfff0f6, 0xff8fc0, 0x9775fa, Ears::Pointed,  Snout::Cat,   Pattern::Galaxy,   Tail::NineTails,Horn::None,    Wings::None,     Eyes::Star,    kTiara, 0xe5dbff, 0x5f3dc4},
  {"moon bunny",   0xe5dbff, 0xffffff, 0xffa6c8, 0xfff3bf, Ears::Long,     Snout::Bunny, Pattern::None,     Tail::Fluffy,   Horn::None,    Wings::Fairy,    Eyes::Star,    kHalo | kGem, 0xfff3bf, 0x5f3dc4},
  {"galaxy bear",  0x7b6fd0, 0xd8d0ff, 0xff9fc8, 0x3b2f80, Ears::Round,    Snout::Bear,  Pattern::Galaxy,   Tail::None,     Horn::None,    Wings::None,     Eyes::Star,    kCrown, 0xb197fc, 0xffd43b},
  {"griffin",      0xf2c27b, 0xfff6e0, 0xffb070, 0xffffff, Ears::Owl,      Snout::Beak,  Pattern::Mane,     Tail::Feather,  Horn::None,    Wings::Angel,    Eyes::Sparkle, kCrown, 0xffec99},
  {"crystal deer", 0xc5f6fa, 0xffffff, 0xffb3d1, 0x66d9e8, Ears::Floppy,   Snout::Dog,   Pattern::Spots,    Tail::Fluffy,   Horn::Crystal, Wings::None,     Eyes::Star,    kGem | kFlowerCrown, 0xc5f6fa, 0x0c8599},
  {"royal lion",   0xffd166, 0xfff3d0, 0xff9fb0, 0xd9480f, Ears::Round,    Snout::Bear,  Pattern::Mane,     Tail::Thin,     Horn::None,    Wings::None,     Eyes::Sparkle, kBigCrown | kCape, 0xffe8a0},
  {"sky whale",    0x74c0fc, 0xe7f5ff, 0xffa6c8, 0x4dabf7, Ears::Gills,    Snout::Frog,  Pattern::Spots,    Tail::None,     Horn::None,    Wings::Fairy,    Eyes::Star,    kCrown | kHalo, 0xd0ebff, 0x1864ab},
  {"seraph cat",   0xfff9db, 0xffffff, 0xffa6c8, 0xffe066, Ears::Pointed,  Snout::Cat,   Pattern::None,     Tail::NineTails,Horn::None,    Wings::Angel,    Eyes::Star,    kHalo | kGem | kTiara, 0xfff3bf, 0xe67700},
  {"rainbow unicorn",0xffffff,0xffffff, 0xffa6c8, 0xff8fab, Ears::Pointed,  Snout::Bunny, Pattern::Mane,     Tail::Fluffy,   Horn::Unicorn, Wings::Angel,    Eyes::Star,    kBigCrown | kHalo, 0xffdeeb, 0xae3ec9},
  {"dragon king",  0xffd43b, 0xfff9db, 0xffa94d, 0xf08c00, Ears::None,     Snout::Bear,  Pattern::Spikes,   Tail::Dragon,   Horn::Dragon,  Wings::Dragon,   Eyes::Star,    kBigCrown | kCape | kGem, 0xfff3bf, 0xc92a2a},
};
// clang-format on

// Deterministic per-level random numbers.
struct Rng {
  // The generator state. It must not start at 0: shifts and xors of 0 give 0 again, and every
  // number after that would be 0. DrawAnimal sets the lowest bit for this reason.
  uint32_t s;
  // A 32-bit xorshift step. The low 24 bits divided by 2^24 give a value from 0 up to, but not
  // including, 1, so Range(a, b) reaches a and stays below b for the ranges used here.
  double Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xffffff) / double(0x1000000);
  }
  double Range(double a, double b) { return a + (b - a) * Next(); }
};

// The row's colours converted once, plus the outline shared by the parts. DrawAnimal fills it
// before any drawing and the part functions take it as const, so one animal keeps one palette from
// cape to crown.
struct Look {
  Color body, bodyDark, belly, accent, second, outline, eye;
  // Callers pass twice this to Outline, because half of a stroke lies inside its path and is
  // painted over by the fill: a line of 9 leaves 4.5 showing.
  double ow = 4.5;  // outline width outside the shape
};

// Draws a part: outline, gradient fill lit from the upper left, a soft gloss.
void Part(cairo_t* cr, const PathFn& path, const Color& c, const Look& look, double y0, double y1,
          bool outline = true) {
  // The outline has to come first, since the fill then hides its inner half. y0 and y1 are the top
  // and bottom of the gradient in the coordinates current at the call, so a part drawn after a
  // translate passes local values such as -46 and 46. The muzzle passes false to blend into the
  // face without an edge.
  if (outline) Outline(cr, path, look.outline, look.ow * 2);
  FillVertical(cr, path, c.Shade(0.12), c.Shade(-0.1), y0, y1);
}

// Runs the callback twice, the second time with x replaced by 256 - x: a wing root at 92 also
// appears at 164. Because everything in the callback happens twice, random numbers must not be
// drawn inside it, or the two sides would differ. The saved state undoes the flip and any settings
// of the second run, while settings from the first run stay in force.
void Mirror(cairo_t* cr, const std::function<void()>& draw) {
  draw();
  cairo_save(cr);
  cairo_translate(cr, kCx * 2, 0);
  cairo_scale(cr, -1, 1);
  draw();
  cairo_restore(cr);
}

// Geometry of the template.
constexpr double kHeadY = 110, kHeadRx = 70, kHeadRy = 61;
// The head covers y 49 to 171 and the body 139 to 229, so they overlap by 32 units and no neck is
// needed. Many parts use literal coordinates fitted to these ellipses; changing a radius here
// means checking ears, horns, wings and tails by eye.
constexpr double kBodyY = 184, kBodyRx = 56, kBodyRy = 45;

void HeadPath(cairo_t* cr) { Ellipse(cr, kCx, kHeadY, kHeadRx, kHeadRy); }
void BodyPath(cairo_t* cr) { Ellipse(cr, kCx, kBodyY, kBodyRx, kBodyRy); }

// --- glow and sparkles ------------------------------------------------------------------------------

void Aura(cairo_t* cr, const Color& c, int tier) {
  double r = 118;
  cairo_pattern_t* p = cairo_pattern_create_radial(kCx, 132, 20, kCx, 132, r);
  // The opacity falls to 0 exactly at the radius of the circle filled below, so the glow ends
  // without a visible rim.
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, kCx, 132, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (tier >= 4) {
    // Soft rays behind the legendary ones.
    cairo_save(cr);
    cairo_translate(cr, kCx, 130);
    // Twelve turns of 30 degrees add up to a full circle. Cairo fixes points in device space as
    // they are added, so the wedges gather in one path while the axes turn, and a single fill
    // paints them. Each wedge is about 13 degrees wide, which leaves gaps of about 17.
    for (int i = 0; i < 12; ++i) {
      cairo_rotate(cr, kPi / 6);
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, -14, -124);
      cairo_line_to(cr, 14, -124);
      cairo_close_path(cr);
    }
    cairo_pattern_t* rp = cairo_pattern_create_radial(0, 0, 30, 0, 0, 124);
    cairo_pattern_add_color_stop_rgba(rp, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(rp, 1, 1, 1, 1, 0);
    cairo_set_source(cr, rp);
    cairo_fill(cr);
    cairo_pattern_destroy(rp);
    cairo_restore(cr);
  }
}

void Sparkle(cairo_t* cr, double x, double y, double r, const Color& c) {
  cairo_new_path(cr);
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
  cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
  cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
  cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
  cairo_close_path(cr);
  Set(cr, c);
  cairo_fill(cr);
}

// --- back parts ------------------------------------------------------------------------------------

void DrawWings(cairo_t* cr, const Animal& a, const Look& k) {
  Color second = Color::Hex(a.second);
  // Wings are painted before the body, so the roots around x 92 need no clean edge: the body,
  // which starts at x 72, covers them.
  switch (a.wings) {
    case Wings::None:
    case Wings::Flippers:
      return;
    case Wings::Angel: {
      Color w = Color::Hex(0xffffff);
      Mirror(cr, [&] {
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 92, 170);
          cairo_curve_to(c, 60, 120, 20, 118, 8, 138);
          cairo_curve_to(c, 14, 150, 22, 156, 30, 158);
          cairo_curve_to(c, 18, 168, 24, 180, 40, 180);
          cairo_curve_to(c, 34, 192, 48, 202, 64, 196);
          cairo_curve_to(c, 72, 206, 90, 204, 96, 190);
          cairo_close_path(c);
        };
        Outline(cr, path, k.outline.Mix(Color::Hex(0xc0a060), 0.3), k.ow * 2);
        FillVertical(cr, path, w, Color::Hex(0xe7eef8), 118, 206);
        // Two thin lines suggest rows of feathers. They follow the notches of the path above and
        // would have to move with it.
        cairo_set_line_width(cr, 2.5);
        Set(cr, Color::Hex(0xc9d3e6));
        cairo_move_to(cr, 32, 158);
        cairo_curve_to(cr, 52, 160, 70, 166, 84, 176);
        cairo_move_to(cr, 42, 180);
        cairo_curve_to(cr, 58, 182, 72, 184, 86, 188);
        cairo_stroke(cr);
      });
      return;
    }
    case Wings::Bat:
    case Wings::Dragon: {
      // Both kinds share one membrane shape and differ in tint: the bat takes the second colour as
      // it is, the dragon a lighter shade.
      Color m = a.wings == Wings::Bat ? second : second.Shade(0.1);
      Mirror(cr, [&] {
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 92, 168);
          cairo_line_to(c, 58, 112);
          cairo_curve_to(c, 44, 108, 22, 118, 10, 134);
          cairo_curve_to(c, 24, 136, 30, 144, 30, 152);
          cairo_curve_to(c, 42, 148, 50, 154, 52, 166);
          cairo_curve_to(c, 64, 162, 74, 170, 76, 182);
          cairo_curve_to(c, 84, 180, 90, 184, 94, 190);
          cairo_close_path(c);
        };
        Outline(cr, path, k.outline, k.ow * 2);
        FillVertical(cr, path, m.Shade(0.15), m.Shade(-0.2), 108, 192);
        cairo_set_line_width(cr, 3);
        Set(cr, m.Shade(-0.35));
        // Three finger bones fan out from the wrist at (58, 112) to the points where the scalloped
        // edge comes to a corner: (30, 152), (52, 166) and (76, 182). These repeat points of the
        // path above, so a change to the outline has to be made in both places.
        cairo_move_to(cr, 58, 112);
        cairo_line_to(cr, 30, 152);
        cairo_move_to(cr, 58, 112);
        cairo_line_to(cr, 52, 166);
        cairo_move_to(cr, 58, 112);
        cairo_line_to(cr, 76, 182);
        cairo_stroke(cr);
      });
      return;
    }
    case Wings::Fairy: {
      Mirror(cr, [&] {
        // A large upper wing and a smaller lower one, tilted opposite ways.
        for (int i = 0; i < 2; ++i) {
          double cy = i == 0 ? 138 : 182, rx = i == 0 ? 40 : 28, ry = i == 0 ? 28 : 20;
          double cx = i == 0 ? 48 : 58;
          // The rotation applies while the points are added and is undone before the caller
          // strokes or fills. The path keeps its tilt, because cairo does not store the path in
          // the saved state, while the gradient is placed in canvas coordinates.
          auto path = [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx, cy);
            cairo_rotate(c, i == 0 ? -0.5 : 0.45);
            Ellipse(c, 0, 0, rx, ry);
            cairo_restore(c);
          };
          Outline(cr, path, second.Shade(-0.3).Alpha(0.9), 5);
          FillRadial(cr, path, Color::Hex(0xffffff, 0.95), second.Alpha(0.75), cx + 8, cy - 6, rx * 1.2);
        }
      });
      return;
    }
    case Wings::Phoenix: {
      Mirror(cr, [&] {
        for (int i = 0; i < 4; ++i) {
          // The feather is modelled lying along +x, and -kPi / 2 stands it upright. The four then
          // turn by -0.9, -0.52, -0.14 and 0.24, so they fan from far outward to slightly inward
          // around the shared root at (88, 168).
          double ang = -0.9 + i * 0.38;
          auto path = [=](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 88, 168);
            cairo_rotate(c, ang - kPi / 2);
            cairo_move_to(c, 0, -10);
            cairo_curve_to(c, 40, -24, 72, -10, 86, 0);
            cairo_curve_to(c, 72, 10, 40, 22, 0, 10);
            cairo_close_path(c);
            cairo_restore(c);
          };
          Color f = Color::Hex(i % 2 ? 0xffd43b : 0xff6b3d);
          Outline(cr, path, k.outline, k.ow * 2);
          // The gradient is centred on the root rather than on each feather, so the pale cores
          // merge into one glow where the feathers meet.
          FillRadial(cr, path, Color::Hex(0xfff3bf), f, 88, 168, 90);
        }
      });
      return;
    }
  }
}

void DrawCape(cairo_t* cr, const Look& k) {
  auto path = [](cairo_t* c) {
    cairo_move_to(c, 84, 150);
    cairo_curve_to(c, 60, 190, 56, 220, 62, 236);
    cairo_curve_to(c, 100, 244, 156, 244, 194, 236);
    cairo_curve_to(c, 200, 220, 196, 190, 172, 150);
    cairo_close_path(c);
  };
  Outline(cr, path, k.outline, k.ow * 2);
  FillVertical(cr, path, Color::Hex(0xe03150), Color::Hex(0x9c1c3a), 150, 240);
  // The clip holds the fur trim inside the cape. The band is 10 units wide and runs along the hem,
  // so without the clip its lower half would hang over the outline. Six dark flecks follow at x
  // 74, 96, 118, 140, 162 and 184.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  Set(cr, Color::Hex(0xfff4e0));
  cairo_set_line_width(cr, 10);
  cairo_move_to(cr, 56, 238);
  cairo_curve_to(cr, 100, 246, 156, 246, 200, 238);
  cairo_stroke(cr);
  Set(cr, Color::Hex(0x3a2a2e));
  for (int i = 0; i < 6; ++i) {
    Ellipse(cr, 74 + i * 22, 238, 2.5, 3.5);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void DrawTail(cairo_t* cr, const Animal& a, const Look& k) {
  Color body = k.body, second = Color::Hex(a.second);
  // Strokes the same curve twice, so a tail of width 10 gets a dark line of 10 + 2 * 4.5 = 19
  // under it. cairo_stroke consumes the path, which is why the spine is a function that can be
  // replayed.
  auto tube = [&](const PathFn& spine, double width, const Color& c) {
    // A thick stroked curve: outline first, then the colour.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    spine(cr);
    Set(cr, k.outline);
    cairo_set_line_width(cr, width + 2 * k.ow);
    cairo_stroke(cr);
    cairo_new_path(cr);
    spine(cr);
    Set(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  };
  switch (a.tail) {
    case Tail::None:
      return;
    case Tail::Fluffy: {
      // Animals with a mane get a tail in the mane's colour; the others have a pale puff matching
      // the belly.
      Color c = a.pattern == Pattern::Mane ? second : k.belly;
      Part(
          cr, [](cairo_t* c2) { Ellipse(c2, 184, 206, 20, 18); }, c, k, 188, 224);
      return;
    }
    case Tail::Thin:
      tube(
          [](cairo_t* c) {
            cairo_move_to(c, 170, 212);
            cairo_curve_to(c, 210, 214, 214, 180, 200, 160);
          },
          10, body);
      return;
    case Tail::Curly:
      tube(
          [](cairo_t* c) {
            cairo_move_to(c, 176, 204);
            cairo_curve_to(c, 196, 206, 204, 188, 192, 182);
            cairo_curve_to(c, 182, 178, 180, 194, 194, 196);
          },
          7, body);
      return;
    case Tail::Ringed:
      tube(
          [](cairo_t* c) {
            cairo_move_to(c, 168, 210);
            cairo_curve_to(c, 212, 212, 222, 170, 204, 140);
          },
          22, body);
      // Rings are the same curve stroked again with dashes, so these two lines must repeat the
      // spine given to the tube above. Saving the state keeps the dash pattern out of every later
      // stroke.
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_move_to(cr, 168, 210);
      cairo_curve_to(cr, 212, 212, 222, 170, 204, 140);
      cairo_set_line_width(cr, 22);
      // Rings of 9 units with gaps of 11, starting 4 units into the pattern, so the first ring is
      // 5 long.
      cairo_set_dash(cr, std::array<double, 2>{9, 11}.data(), 2, 4);
      // Flat ends are essential. Round caps would add 11 units, half the line width, to both ends
      // of a dash and close the 11 unit gaps.
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      Set(cr, second);
      cairo_stroke(cr);
      cairo_restore(cr);
      return;
    case Tail::Fox:
    case Tail::NineTails: {
      // NineTails paints a fan of five, turned by -0.84, -0.42, 0, 0.42 and 0.84 around (160,
      // 210); the single fox tail stays at angle 0. The later tails overlap the earlier ones.
      int n = a.tail == Tail::Fox ? 1 : 5;
      for (int i = 0; i < n; ++i) {
        double ang = n == 1 ? 0 : (i - (n - 1) / 2.0) * 0.42;
        cairo_save(cr);
        cairo_translate(cr, 160, 210);
        cairo_rotate(cr, ang);
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 0, 0);
          cairo_curve_to(c, 30, 10, 60, -20, 50, -70);
          cairo_curve_to(c, 46, -84, 34, -92, 28, -96);
          cairo_curve_to(c, 24, -70, 10, -50, -6, -30);
          cairo_close_path(c);
        };
        // In the fan, every second tail takes a quarter of the second colour, so neighbours can be
        // told apart where they overlap.
        Part(cr, path, n == 1 ? body : body.Mix(second, 0.25 * (i % 2)), k, -96, 10);
        // The tip is a plain white ellipse larger than the tail's end; clipping to the tail gives
        // it the right edge. This clip has its own save, nested in the one for the rotation.
        cairo_save(cr);
        cairo_new_path(cr);
        path(cr);
        cairo_clip(cr);
        Set(cr, n == 1 ? Color::Hex(0xffffff) : Color::Hex(0xffffff, 0.9));
        Ellipse(cr, 40, -86, 24, 20);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_restore(cr);
      }
      return;
    }
    case Tail::Flame: {
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 166, 212);
        cairo_rotate(cr, -0.5 + i * 0.45);
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 0, 0);
          cairo_curve_to(c, 20, -10, 50, -30, 62, -70);
          cairo_curve_to(c, 40, -50, 20, -40, 2, -20);
          cairo_close_path(c);
        };
        Outline(cr, path, k.outline, k.ow * 2);
        FillVertical(cr, path, Color::Hex(0xffe066), Color::Hex(0xff5c3c), -70, 0);
        cairo_restore(cr);
      }
      return;
    }
    case Tail::Feather:
      Part(
          cr,
          [](cairo_t* c) {
            cairo_move_to(c, 168, 196);
            cairo_curve_to(c, 196, 186, 206, 170, 210, 158);
            cairo_curve_to(c, 214, 180, 204, 206, 172, 218);
            cairo_close_path(c);
          },
          a.wings == Wings::Angel ? second.Shade(-0.05) : body.Shade(-0.05), k, 158, 218);
      return;
    case Tail::Dragon: {
      tube(
          [](cairo_t* c) {
            cairo_move_to(c, 164, 214);
            cairo_curve_to(c, 210, 222, 226, 196, 214, 168);
          },
          20, body);
      // The spade at its tip.
      auto tip = [](cairo_t* c) {
        cairo_move_to(c, 214, 176);
        cairo_line_to(c, 198, 150);
        cairo_line_to(c, 218, 154);
        cairo_line_to(c, 232, 140);
        cairo_line_to(c, 230, 166);
        cairo_close_path(c);
      };
      // Painted after the tube, so the spade covers the round end of the tail at (214, 168).
      Part(cr, tip, second, k, 140, 176);
      return;
    }
  }
}

void DrawBackEars(cairo_t* cr, const Animal& a, const Look& k) {
  Color inner = k.accent;
  switch (a.ears) {
    case Ears::Long:
      // The ears reach down to about y 100 while the head starts at 49. The head is painted later
      // and hides the lower part, so they seem to grow from behind it.
      Mirror(cr, [&] {
        cairo_save(cr);
        cairo_translate(cr, 98, 54);
        cairo_rotate(cr, -0.2);
        Part(
            cr, [](cairo_t* c) { Ellipse(c, 0, 0, 18, 46); }, k.body, k, -46, 46);
        Set(cr, inner);
        Ellipse(cr, 0, 4, 9, 32);
        cairo_fill(cr);
        cairo_restore(cr);
      });
      return;
    case Ears::Pointed:
    case Ears::Owl: {
      // Owls get outward tufts in the second colour without a pink inside; the other pointed ears
      // use the body colour and the inner shape below.
      bool owl = a.ears == Ears::Owl;
      Mirror(cr, [&] {
        auto path = [owl](cairo_t* c) {
          if (owl) {
            cairo_move_to(c, 70, 80);
            cairo_curve_to(c, 60, 58, 56, 46, 52, 36);
            cairo_curve_to(c, 70, 42, 88, 52, 100, 62);
          } else {
            cairo_move_to(c, 66, 90);
            cairo_curve_to(c, 62, 64, 66, 40, 76, 30);
            cairo_curve_to(c, 82, 26, 88, 30, 94, 36);
            cairo_curve_to(c, 102, 44, 110, 52, 114, 58);
          }
          cairo_close_path(c);
        };
        Part(cr, path, owl ? k.second : k.body, k, 26, 90);
        if (!owl) {
          Set(cr, inner);
          cairo_new_path(cr);
          cairo_move_to(cr, 76, 76);
          cairo_curve_to(cr, 74, 60, 77, 46, 82, 40);
          cairo_curve_to(cr, 90, 46, 98, 54, 102, 60);
          cairo_close_path(cr);
          cairo_fill(cr);
        }
      });
      return;
    }
    case Ears::Round:
    case Ears::BigRound: {
      double r = a.ears == Ears::Round ? 22 : 33, x = a.ears == Ears::Round ? 76 : 66,
             y = a.ears == Ears::Round ? 62 : 64;
      // The panda's ears take the dark colour of its eye patches, inside as well, in place of the
      // body and accent colours.
      Color outer = a.pattern == Pattern::EyePatch ? k.second : k.body;
      Mirror(cr, [&] {
        Part(
            cr, [=](cairo_t* c) { Ellipse(c, x, y, r, r); }, outer, k, y - r, y + r);
        Set(cr, a.pattern == Pattern::EyePatch ? k.second.Shade(0.2) : inner);
        Ellipse(cr, x + 2, y + 2, r * 0.55, r * 0.55);
        cairo_fill(cr);
      });
      return;
    }
    case Ears::Pig:
      Mirror(cr, [&] {
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 74, 74);
          cairo_curve_to(c, 70, 56, 74, 44, 80, 40);
          cairo_curve_to(c, 92, 44, 102, 52, 108, 58);
          cairo_close_path(c);
        };
        Part(cr, path, k.body, k, 40, 74);
        Set(cr, inner);
        cairo_new_path(cr);
        cairo_move_to(cr, 80, 66);
        cairo_curve_to(cr, 78, 56, 80, 50, 83, 48);
        cairo_curve_to(cr, 90, 52, 96, 56, 100, 60);
        cairo_close_path(cr);
        cairo_fill(cr);
      });
      return;
    case Ears::Elephant:
      Mirror(cr, [&] {
        Part(
            cr, [](cairo_t* c) { Ellipse(c, 60, 112, 44, 52); }, k.body, k, 60, 164);
        Set(cr, inner.Alpha(0.8));
        Ellipse(cr, 58, 114, 28, 36);
        cairo_fill(cr);
      });
      return;
    case Ears::Gills:
      Mirror(cr, [&] {
        // Three frills per side, turned by -0.9, -0.35 and 0.2. Each ellipse is centred 22 units
        // left of its pivot and is 22 long on that side, so its inner end stays at the pivot,
        // under the head's edge, whatever the angle.
        for (int i = 0; i < 3; ++i) {
          cairo_save(cr);
          cairo_translate(cr, 66, 100 + i * 16);
          cairo_rotate(cr, -0.9 + i * 0.55);
          Part(
              cr, [](cairo_t* c) { Ellipse(c, -22, 0, 22, 9); }, k.accent, k, -9, 9);
          cairo_restore(cr);
        }
      });
      return;
    // None draws nothing, and Tuft, Floppy and Lamb wait for DrawFrontEars. A new ear kind that is
    // not handled also ends here without a compiler warning to show it.
    default:
      return;
  }
}

// --- body ------------------------------------------------------------------------------------------

void DrawWool(cairo_t* cr, const Look& k, bool head) {
  // A ring of puffs around the shape: the fleece's outline.
  double cx = kCx, cy = head ? kHeadY - 4 : kBodyY, rx = head ? kHeadRx + 4 : kBodyRx + 6,
         ry = head ? kHeadRy + 2 : kBodyRy + 6;
  // Used once for the body and once for the head, each time just before the shape itself is
  // painted, so what remains visible is the woolly rim. The head's puffs sit on an ellipse 74 wide
  // from the centre and add 17 more, reaching 91 against the head's own 70.
  int n = head ? 14 : 12;
  // The puffs and the middle ellipse form one path. Outlining it also strokes arcs inside the
  // fleece, but the fill that follows covers those and leaves the bumpy outer line.
  auto puffs = [&](cairo_t* c) {
    for (int i = 0; i < n; ++i) {
      double t = 2 * kPi * i / n;
      Ellipse(c, cx + rx * std::cos(t), cy + ry * std::sin(t), 17, 17);
    }
    Ellipse(c, cx, cy, rx, ry);
  };
  Outline(cr, puffs, k.outline, k.ow * 2);
  cairo_new_path(cr);
  puffs(cr);
  // With the winding rule overlapping puffs count as filled. The even-odd rule would leave holes
  // where two of them cross.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  FillVertical(cr, puffs, k.second.Shade(0.4), k.second.Shade(-0.05), cy - ry - 17, cy + ry + 17);
}

void DrawSpikes(cairo_t* cr, const Animal& a, const Look& k) {
  // A crest of soft triangles around the back of the head.
  int n = a.ears == Ears::None ? 5 : 9;
  for (int i = 0; i < n; ++i) {
    // Angles from pi to 2 pi are the upper half, because y grows downwards. With ears, nine spikes
    // span that half; without, the next line puts five on the top quarter, from 1.3 pi to 1.7 pi,
    // where the head has nothing else.
    double t = kPi + kPi * (i + 0.5) / n;
    if (a.ears == Ears::None) t = kPi * 1.25 + kPi * 0.5 * (i + 0.5) / n;
    double bx = kCx + (kHeadRx - 6) * std::cos(t), by = kHeadY + (kHeadRy - 6) * std::sin(t);
    double tx = kCx + (kHeadRx + 22) * std::cos(t), ty = kHeadY + (kHeadRy + 22) * std::sin(t);
    // Half the base of a spike, at right angles to its direction. For the middle one, at 1.5 pi,
    // the base runs from x 115 to 141 at y 55 and the tip is at (128, 27). The base lies 6 units
    // inside the head, which is painted afterwards and hides it.
    double nx = -std::sin(t) * 13, ny = std::cos(t) * 13;
    auto path = [=](cairo_t* c) {
      cairo_move_to(c, bx - nx, by - ny);
      cairo_curve_to(c, (bx + tx) / 2 - nx * 0.6, (by + ty) / 2 - ny * 0.6, tx, ty, tx, ty);
      cairo_curve_to(c, tx, ty, (bx + tx) / 2 + nx * 0.6, (by + ty) / 2 + ny * 0.6, bx + nx, by + ny);
      cairo_close_path(c);
    };
    Part(cr, path, k.second, k, ty, by);
  }
}

void DrawMane(cairo_t* cr, const Animal& a, const Look& k) {
  // The row's kind text chooses the colours: "unicorn" and "rainbow unicorn" both contain the word
  // and get one rainbow colour per lock, while the pegasus alternates two shades of its second
  // colour. Renaming a row can therefore change its picture.
  bool rainbow = std::string(a.kind).find("unicorn") != std::string::npos;
  // The same test stands in DrawAnimal, which calls this function a second time after the head for
  // pony manes. The two conditions must agree: a lion's ring drawn in that second call would cover
  // the face.
  if (a.horn == Horn::Unicorn || a.ears == Ears::Pointed) {
    // A pony's mane: locks falling on one side of the head.
    static const uint32_t kRainbow[] = {0xff8fab, 0xffc078, 0xffe066, 0x8ce99a, 0x74c0fc, 0xb197fc};
    for (int i = 0; i < 5; ++i) {
      Color c = rainbow ? Color::Hex(kRainbow[i]) : k.second.Shade(0.15 * (i % 2));
      double x = 150 + i * 10, y = 58 + i * 14;
      auto path = [=](cairo_t* cc) {
        cairo_move_to(cc, x - 30, y - 10);
        cairo_curve_to(cc, x + 10, y - 22, x + 36, y, x + 30, y + 34);
        cairo_curve_to(cc, x + 20, y + 16, x, y + 6, x - 30, y + 8);
        cairo_close_path(cc);
      };
      Part(cr, path, c, k, y - 22, y + 34);
    }
    return;
  }
  // A lion's mane: a ring of rounded tufts behind the head.
  int n = 16;
  auto ring = [&](cairo_t* c) {
    for (int i = 0; i < n; ++i) {
      double t = 2 * kPi * i / n;
      Ellipse(c, kCx + (kHeadRx + 8) * std::cos(t), kHeadY + 4 + (kHeadRy + 8) * std::sin(t), 22, 22);
    }
    Ellipse(c, kCx, kHeadY + 4, kHeadRx + 8, kHeadRy + 8);
  };
  Outline(cr, ring, k.outline, k.ow * 2);
  FillRadial(cr, ring, k.second.Shade(0.3), k.second.Shade(-0.15), kCx, kHeadY, kHeadRx + 30);
}

void DrawBody(cairo_t* cr, const Animal& a, const Look& k) {
  // Fleece goes under the body, so that it shows as a border.
  if (a.pattern == Pattern::Wool) DrawWool(cr, k, false);
  Part(cr, BodyPath, k.body, k, kBodyY - kBodyRy, kBodyY + kBodyRy);
  // Belly patch.
  cairo_save(cr);
  // The belly ends at 184 + 12 + 32 = 228, one unit above the body's lower edge. The clip keeps it
  // inside if either ellipse is resized.
  cairo_new_path(cr);
  BodyPath(cr);
  cairo_clip(cr);
  FillVertical(
      cr, [](cairo_t* c) { Ellipse(c, kCx, kBodyY + 12, 34, 32); }, k.belly.Shade(0.2), k.belly, kBodyY - 20,
      kBodyY + 44);
  cairo_restore(cr);
  // Feet.
  bool bird = a.snout == Snout::Beak;
  Mirror(cr, [&] {
    Color foot = bird ? Color::Hex(0xffa94d) : k.body.Shade(-0.04);
    Part(
        cr, [](cairo_t* c) { Ellipse(c, 102, 226, 19, 11); }, foot, k, 215, 237);
    // Pads are left out for birds, whose feet take the beak's orange.
    if (!bird) {
      Set(cr, k.accent.Alpha(0.8));
      Ellipse(cr, 102, 227, 8, 5);
      cairo_fill(cr);
    }
  });
  // Arms (or flippers).
  Mirror(cr, [&] {
    // The limb is drawn around its own centre at (80, 186), then tilted. Flippers are longer, 26
    // against 17, turn further and use the second colour.
    cairo_save(cr);
    cairo_translate(cr, 80, 186);
    cairo_rotate(cr, a.wings == Wings::Flippers ? 0.5 : 0.25);
    Color arm = a.wings == Wings::Flippers ? k.second : k.body;
    Part(
        cr,
        [&](cairo_t* c) {
          Ellipse(c, 0, 0, a.wings == Wings::Flippers ? 13 : 12, a.wings == Wings::Flippers ? 26 : 17);
        },
        arm, k, -20, 20);
    cairo_restore(cr);
  });
}

void PatternOn(cairo_t* cr, const Animal& a, const Look& k, const PathFn& area, double cx, double cy, double rx,
               double ry, Rng& rng) {
  // Clips to the given area, so marks may run past its edge and be cut there; the restore at the
  // end lifts the clip. cx, cy, rx and ry say where to spread the marks and need not match the
  // area exactly: the body call centres them 6 units higher than the body.
  cairo_save(cr);
  cairo_new_path(cr);
  area(cr);
  cairo_clip(cr);
  switch (a.pattern) {
    case Pattern::Spots: {
      // Spots on pure white are opaque to give a crisp coat; on other bodies a little of the
      // colour shows through. Floppy ears together with any horn mean a deer, which gets white
      // spots instead.
      Color s = a.body == 0xffffff ? k.second : k.second.Alpha(0.75);
      if (a.ears == Ears::Floppy && a.horn != Horn::None) s = Color::Hex(0xffffff, 0.9);
      for (int i = 0; i < 6; ++i) {
        // The distance starts at 0.45 of the radius, which leaves the middle free, and ends at
        // 0.95, near the rim. Taking a position that falls on the face is skipped, so six is the
        // upper limit and not a fixed count.
        double t = rng.Range(0, 2 * kPi), d = rng.Range(0.45, 0.95);
        double x = cx + rx * d * std::cos(t), y = cy + ry * d * std::sin(t);
        // The face box is 80 by 52 units around (128, 124), in canvas coordinates, so it applies
        // to the body call too. Skipping comes before the sizes are drawn, so it also shifts which
        // random numbers the later marks receive.
        if (std::abs(x - kCx) < 40 && std::abs(y - (kHeadY + 14)) < 26) continue;  // keep the face clear
        Set(cr, s);
        Ellipse(cr, x, y, rng.Range(6, 11), rng.Range(5, 9));
        cairo_fill(cr);
      }
      break;
    }
    case Pattern::Stripes: {
      Set(cr, k.second.Alpha(0.85));
      // Two stripes on each side of the centre, on the head at about 29 and 59 units from it.
      // Leaving out i = 0 keeps the forehead open. They begin 2 units above the area, and the clip
      // trims them to its curve.
      for (int i = -2; i <= 2; ++i) {
        if (i == 0) continue;
        double x = cx + i * rx * 0.42;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 6, cy - ry - 2);
        cairo_curve_to(cr, x - 2, cy - ry * 0.6, x + 4, cy - ry * 0.5, x + 2, cy - ry * 0.3);
        cairo_curve_to(cr, x - 2, cy - ry * 0.5, x - 8, cy - ry * 0.7, x - 12, cy - ry - 2);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      // Side stripes.
      for (int s = -1; s <= 1; s += 2) {
        // s is -1 or 1 and flips the wedge, which is wide at the rim and narrows towards the face,
        // 28 units further in.
        for (int j = 0; j < 2; ++j) {
          double y = cy + j * 14 - 2;
          cairo_new_path(cr);
          cairo_move_to(cr, cx + s * (rx + 2), y - 6);
          cairo_curve_to(cr, cx + s * (rx - 12), y - 4, cx + s * (rx - 22), y, cx + s * (rx - 26), y + 2);
          cairo_curve_to(cr, cx + s * (rx - 18), y + 5, cx + s * (rx - 8), y + 5, cx + s * (rx + 2), y + 6);
          cairo_close_path(cr);
          cairo_fill(cr);
        }
      }
      break;
    }
    case Pattern::Patches: {
      Color p = k.second;
      Set(cr, p);
      Ellipse(cr, cx - rx * 0.6, cy - ry * 0.55, rx * 0.5, ry * 0.45);
      cairo_fill(cr);
      // One patch over the left eye for the round-eared hamster; the others get a second, darker
      // and smaller one on the right.
      if (a.ears != Ears::Round) {
        Set(cr, p.Shade(-0.25));
        Ellipse(cr, cx + rx * 0.78, cy - ry * 0.62, rx * 0.34, ry * 0.32);
        cairo_fill(cr);
      }
      break;
    }
    case Pattern::Galaxy: {
      // The tint is transparent at its centre and strongest at the rim, so the face stays readable
      // on a dark night sky. Stars are scattered over the bounding box: those in the corners fall
      // to the clip, and those on the face are skipped.
      FillRadial(cr, area, k.second.Shade(0.2).Alpha(0.0), k.second.Alpha(0.85), cx - rx * 0.2, cy - ry * 0.3,
                 rx * 1.3);
      for (int i = 0; i < 9; ++i) {
        double x = cx + rng.Range(-rx, rx), y = cy + rng.Range(-ry, ry);
        if (std::abs(x - kCx) < 44 && std::abs(y - (kHeadY + 12)) < 26) continue;
        Sparkle(cr, x, y, rng.Range(3, 7), Color::Hex(0xfff9db, 0.95));
      }
      break;
    }
    case Pattern::Flames: {
      Set(cr, k.second.Alpha(0.6));
      for (int i = 0; i < 3; ++i) {
        double x = cx - rx * 0.5 + i * rx * 0.5;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 12, cy - ry);
        cairo_curve_to(cr, x - 8, cy - ry * 0.6, x + 6, cy - ry * 0.7, x, cy - ry * 0.35);
        cairo_curve_to(cr, x + 12, cy - ry * 0.6, x + 12, cy - ry * 0.9, x + 8, cy - ry - 4);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    }
    // The remaining patterns are drawn elsewhere, by DrawHead, DrawWool, DrawSpikes or DrawMane.
    default:
      break;
  }
  cairo_restore(cr);
}

void DrawHead(cairo_t* cr, const Animal& a, const Look& k, Rng& rng) {
  if (a.pattern == Pattern::Wool) DrawWool(cr, k, true);
  Part(cr, HeadPath, k.body, k, kHeadY - kHeadRy, kHeadY + kHeadRy);
  // The face is lit from above: a lighter cap on the forehead.
  cairo_save(cr);
  cairo_new_path(cr);
  HeadPath(cr);
  cairo_clip(cr);
  // A white light centred up and to the left at (106, 76) that fades out after 70 units. It goes
  // on before the markings, so spots and stripes keep their full colour.
  cairo_pattern_t* p = cairo_pattern_create_radial(kCx - 22, kHeadY - 34, 4, kCx - 22, kHeadY - 34, 70);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
  // A pattern has to be named here to reach the head at all. The matching test for the body in
  // DrawAnimal leaves out Patches and Flames, which is why those two stay on the head.
  if (a.pattern == Pattern::Spots || a.pattern == Pattern::Stripes || a.pattern == Pattern::Patches ||
      a.pattern == Pattern::Galaxy || a.pattern == Pattern::Flames) {
    PatternOn(cr, a, k, HeadPath, kCx, kHeadY, kHeadRx, kHeadRy, rng);
  }
  // Face patches.
  cairo_save(cr);
  cairo_new_path(cr);
  HeadPath(cr);
  cairo_clip(cr);
  if (a.pattern == Pattern::EyePatch) {
    Mirror(cr, [&] {
      cairo_save(cr);
      // The patch is centred at (100, 118), one unit from the eye that DrawEyes puts at (101,
      // 118). It measures 17 by 21 against an eye of 10.5 by 13.5, so a rim of dark fur remains
      // around it. Moving the eyes means moving this too.
      cairo_translate(cr, kCx - 28, kHeadY + 8);
      cairo_rotate(cr, 0.5);
      Set(cr, k.second);
      Ellipse(cr, 0, 0, 17, 21);
      cairo_fill(cr);
      cairo_restore(cr);
    });
  } else if (a.pattern == Pattern::Mask) {
    Set(cr, k.second.Alpha(0.9));
    // One closed shape across both eyes, dipping at the nose. It is written out for both sides
    // because a mirrored half would show a seam where the translucent halves meet.
    cairo_new_path(cr);
    cairo_move_to(cr, kCx - 62, kHeadY);
    cairo_curve_to(cr, kCx - 40, kHeadY - 22, kCx - 14, kHeadY - 8, kCx, kHeadY + 2);
    cairo_curve_to(cr, kCx + 14, kHeadY - 8, kCx + 40, kHeadY - 22, kCx + 62, kHeadY);
    cairo_curve_to(cr, kCx + 50, kHeadY + 30, kCx + 18, kHeadY + 26, kCx, kHeadY + 18);
    cairo_curve_to(cr, kCx - 18, kHeadY + 26, kCx - 50, kHeadY + 30, kCx - 62, kHeadY);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void DrawFrontEars(cairo_t* cr, const Animal& a, const Look& k) {
  if (a.ears == Ears::Floppy) {
    // A white spotted dog gets ears in its spot colour and other animals a slightly darker body
    // shade; crystal horns then override both with the second colour.
    Color c = a.pattern == Pattern::Spots && a.body == 0xffffff ? k.second : k.body.Shade(-0.12);
    if (a.horn == Horn::Crystal) c = k.second;
    Mirror(cr, [&] {
      cairo_save(cr);
      cairo_translate(cr, 66, 100);
      cairo_rotate(cr, 0.35);
      Part(
          cr,
          [](cairo_t* cc) {
            cairo_move_to(cc, -6, -34);
            cairo_curve_to(cc, 14, -36, 20, -10, 16, 16);
            cairo_curve_to(cc, 12, 40, -8, 44, -16, 30);
            cairo_curve_to(cc, -24, 14, -24, -30, -6, -34);
            cairo_close_path(cc);
          },
          c, k, -36, 44);
      cairo_restore(cr);
    });
  } else if (a.ears == Ears::Lamb) {
    Mirror(cr, [&] {
      cairo_save(cr);
      cairo_translate(cr, 62, 92);
      cairo_rotate(cr, -0.5);
      Part(
          cr, [](cairo_t* cc) { Ellipse(cc, 0, 0, 22, 11); }, k.body.Mix(k.belly, 0.5), k, -11, 11);
      Set(cr, k.accent);
      Ellipse(cr, 2, 1, 12, 5);
      cairo_fill(cr);
      cairo_restore(cr);
    });
  } else if (a.ears == Ears::Tuft) {
    Color c = a.pattern == Pattern::Flames ? Color::Hex(0xffd43b) : k.body.Shade(-0.05);
    // Three strands side by side at x 119, 128 and 137, turned by -0.45, 0 and 0.45, so the tuft
    // spreads from one place on the crown.
    for (int i = -1; i <= 1; ++i) {
      cairo_save(cr);
      cairo_translate(cr, kCx + i * 9, kHeadY - kHeadRy + 6);
      cairo_rotate(cr, i * 0.45);
      Part(
          cr,
          [](cairo_t* cc) {
            cairo_move_to(cc, -6, 4);
            cairo_curve_to(cc, -10, -12, -2, -26, 6, -30);
            cairo_curve_to(cc, 2, -18, 8, -6, 6, 4);
            cairo_close_path(cc);
          },
          c, k, -30, 4);
      cairo_restore(cr);
    }
  }
}

void DrawEyes(cairo_t* cr, const Animal& a, const Look& k) {
  // ex is the distance of each eye from the centre line and ey its height. The frog branch below
  // changes both, so it has to run before the eyes are drawn.
  double ex = 27, ey = kHeadY + 8;
  if (a.eyes == Eyes::Big) {
    Mirror(cr, [&] {
      // Pale discs behind the eyes. With a radius of 22 and centres 27 from the middle, they leave
      // a gap of 10 units for the beak.
      Part(
          cr, [=](cairo_t* c) { Ellipse(c, kCx - ex, ey, 22, 22); }, Color::Hex(0xfff8ec), k, ey - 22, ey + 22);
    });
  }
  if (a.snout == Snout::Frog && a.ears == Ears::None) {
    // Frog eyes sit on bumps above the head.
    ey = kHeadY - 30;
    Mirror(cr, [&] {
      Part(
          cr, [=](cairo_t* c) { Ellipse(c, kCx - 34, ey, 24, 22); }, k.body, k, ey - 22, ey + 22);
    });
    ex = 34;
  }
  Mirror(cr, [&] {
    double x = kCx - ex;
    if (a.eyes == Eyes::Happy) {
      cairo_new_path(cr);
      // Runs from the right end over the top to the left one, since negative angles point up: a
      // closed, smiling eye. The return leaves just this callback, so both sides are drawn and the
      // blush still follows.
      cairo_arc_negative(cr, x, ey + 5, 10, -0.15, -kPi + 0.15);
      Set(cr, Color::Hex(a.eyeColor));
      cairo_set_line_width(cr, 5.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      return;
    }
    double rx = a.eyes == Eyes::Big ? 14 : 10.5, ry = a.eyes == Eyes::Big ? 14 : 13.5;
    // Star eyes replace both radii with a slightly larger oval that has room for the star-shaped
    // highlight.
    if (a.eyes == Eyes::Star) rx = 12, ry = 15;
    Color iris = Color::Hex(a.eyeColor);
    FillVertical(
        cr, [=](cairo_t* c) { Ellipse(c, x, ey, rx, ry); }, iris.Shade(-0.3),
        iris.Shade(a.eyes == Eyes::Star ? 0.35 : 0.1), ey - ry, ey + ry);
    Set(cr, Color::Hex(0xffffff));
    if (a.eyes == Eyes::Star) {
      SoftStar(cr, x - 3, ey - 4, 7, 3.2, 4);
      cairo_fill(cr);
      Ellipse(cr, x + 4, ey + 6, 2.6, 2.6);
      cairo_fill(cr);
    } else {
      Ellipse(cr, x - 3.5, ey - 5, 4.5, 5);
      cairo_fill(cr);
      Ellipse(cr, x + 3.5, ey + 5, 2.2, 2.2);
      cairo_fill(cr);
      if (a.eyes == Eyes::Sparkle || a.eyes == Eyes::Big) {
        Set(cr, Color::Hex(0xffffff, 0.6));
        Ellipse(cr, x + 4, ey - 6, 1.6, 1.6);
        cairo_fill(cr);
      }
    }
    if (a.eyes == Eyes::Star || a.eyes == Eyes::Sparkle) {
      // Lashes on the outer corner.
      Set(cr, Color::Hex(a.eyeColor));
      cairo_set_line_width(cr, 3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // x - rx is the outer side of the left eye; the mirrored run puts the lash on the outer side
      // of the right one.
      cairo_move_to(cr, x - rx + 1, ey - ry + 5);
      cairo_line_to(cr, x - rx - 5, ey - ry + 1);
      cairo_stroke(cr);
    }
  });
  // Blush.
  Mirror(cr, [&] {
    double x = kCx - 48, y = kHeadY + 28;
    // The colour fades to nothing at 14 units, so the cheeks have no edge at the sides; the
    // flatter ellipse cuts the round gradient to a lying oval.
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 1, x, y, 14);
    Color c = k.accent;
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    Ellipse(cr, x, y, 15, 10);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
}

void Mouth(cairo_t* cr, double y, const Look& k) {
  // Two small arcs, each sagging downwards, meet on the centre line and form the curved "w" of a
  // muzzle. The new sub-path stops cairo from joining the end of the first arc to the start of the
  // second with a line.
  cairo_new_path(cr);
  cairo_arc_negative(cr, kCx - 6, y, 6, kPi - 0.2, 0.2);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, kCx + 6, y, 6, kPi - 0.2, 0.2);
  Set(cr, k.outline);
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void DrawSnout(cairo_t* cr, const Animal& a, const Look& k) {
  // The middle of the snout, y 140. The eight shapes are placed around it, so the height of all
  // snouts changes here.
  double y = kHeadY + 30;
  switch (a.snout) {
    case Snout::None:
      return;
    case Snout::Beak: {
      Color beak = Color::Hex(0xffa94d);
      Part(
          cr,
          [=](cairo_t* c) {
            cairo_move_to(c, kCx - 14, y - 6);
            cairo_curve_to(c, kCx - 8, y - 12, kCx + 8, y - 12, kCx + 14, y - 6);
            cairo_curve_to(c, kCx + 10, y + 6, kCx + 2, y + 10, kCx, y + 10);
            cairo_curve_to(c, kCx - 2, y + 10, kCx - 10, y + 6, kCx - 14, y - 6);
            cairo_close_path(c);
          },
          beak, k, y - 12, y + 10);
      Line(cr, kCx - 9, y - 3, kCx + 9, y - 3, 2, beak.Shade(-0.35));
      return;
    }
    case Snout::Cat:
    case Snout::Bunny: {
      // Cats and bunnies share the nose and mouth; the whiskers are what sets a cat apart. They
      // start on the cheek at 52 units from the centre and end at 70, past the head's edge at that
      // height.
      Set(cr, Color::Hex(0xff7fa0));
      cairo_new_path(cr);
      cairo_move_to(cr, kCx - 6, y - 6);
      cairo_curve_to(cr, kCx - 4, y - 8, kCx + 4, y - 8, kCx + 6, y - 6);
      cairo_curve_to(cr, kCx + 4, y - 1, kCx + 1, y + 1, kCx, y + 1);
      cairo_curve_to(cr, kCx - 1, y + 1, kCx - 4, y - 1, kCx - 6, y - 6);
      cairo_close_path(cr);
      cairo_fill(cr);
      Mouth(cr, y + 2, k);
      if (a.snout == Snout::Cat) {
        // Whiskers.
        Mirror(cr, [&] {
          Line(cr, kCx - 52, y - 6, kCx - 70, y - 10, 2.2, k.outline.Alpha(0.6));
          Line(cr, kCx - 52, y + 1, kCx - 70, y + 3, 2.2, k.outline.Alpha(0.6));
        });
      }
      return;
    }
    case Snout::Dog:
    case Snout::Bear: {
      Color muzzle = a.snout == Snout::Bear ? k.belly : k.belly.Shade(0.3);
      Part(
          cr, [=](cairo_t* c) { Ellipse(c, kCx, y + 2, 24, 17); }, muzzle, k, y - 15, y + 19, false);
      // Nose, highlight, mouth and tongue are painted in this order over the muzzle, so the tongue
      // hides the middle of the mouth line.
      Set(cr, Color::Hex(0x3a2a2e));
      Ellipse(cr, kCx, y - 5, 8, 6);
      cairo_fill(cr);
      Set(cr, Color::Hex(0xffffff, 0.7));
      Ellipse(cr, kCx - 2.5, y - 7, 2.5, 1.6);
      cairo_fill(cr);
      Mouth(cr, y + 4, k);
      if (a.snout == Snout::Dog) {
        // A little tongue.
        Set(cr, Color::Hex(0xff8fa8));
        Ellipse(cr, kCx, y + 12, 5, 5);
        cairo_fill(cr);
      }
      return;
    }
    case Snout::Pig: {
      Color s = a.ears == Ears::Floppy ? Color::Hex(0xffc9d6) : k.accent.Shade(0.25);
      Part(
          cr, [=](cairo_t* c) { Ellipse(c, kCx, y, 19, 13); }, s, k, y - 13, y + 13);
      Set(cr, s.Shade(-0.45));
      Ellipse(cr, kCx - 6, y, 3, 4.5);
      cairo_fill(cr);
      Ellipse(cr, kCx + 6, y, 3, 4.5);
      cairo_fill(cr);
      return;
    }
    case Snout::Frog: {
      cairo_new_path(cr);
      // A single wide arc of radius 26 around (128, 126). It passes through straight down and
      // reaches y 152, so it reads as a broad smile.
      cairo_arc_negative(cr, kCx, y - 14, 26, kPi - 0.5, 0.5);
      Set(cr, k.outline);
      cairo_set_line_width(cr, 3.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      return;
    }
    case Snout::Trunk: {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // The trunk is a curve stroked twice, dark and wide, then body colour and narrower, like the
      // tube in DrawTail. It starts inside the face, and its upper end gets the outline too
      // because it is painted over the finished head.
      auto spine = [=](cairo_t* c) {
        cairo_move_to(c, kCx, y - 10);
        cairo_curve_to(c, kCx + 2, y + 20, kCx + 8, y + 36, kCx + 26, y + 32);
      };
      cairo_new_path(cr);
      spine(cr);
      Set(cr, k.outline);
      cairo_set_line_width(cr, 20 + 2 * k.ow);
      cairo_stroke(cr);
      cairo_new_path(cr);
      spine(cr);
      Set(cr, k.body.Shade(0.05));
      cairo_set_line_width(cr, 20);
      cairo_stroke(cr);
      // Three short wrinkles at y 142, 150 and 158, each falling 2 units to the right, on the
      // stretch where the trunk is still nearly upright.
      for (int i = 0; i < 3; ++i) Line(cr, kCx - 7, y + 2 + i * 8, kCx + 7, y + 4 + i * 8, 2, k.body.Shade(-0.25));
      return;
    }
  }
}

void DrawHorns(cairo_t* cr, const Animal& a, const Look& k) {
  switch (a.horn) {
    case Horn::None:
      return;
    case Horn::Unicorn: {
      // Horns are painted before the head, whose top at y 49 covers the flat base at 58. The tip
      // at 4 is close to the canvas edge, one reason why DrawAnimal shrinks a unicorn a little
      // more.
      auto path = [](cairo_t* c) {
        cairo_move_to(c, kCx - 13, 58);
        cairo_line_to(c, kCx, 4);
        cairo_line_to(c, kCx + 13, 58);
        cairo_close_path(c);
      };
      Outline(cr, path, k.outline, k.ow * 2);
      FillVertical(cr, path, Color::Hex(0xfff3bf), Color::Hex(0xffc94d), 4, 58);
      cairo_save(cr);
      path(cr);
      cairo_clip(cr);
      // Slanted lines at heights 52, 40, 28 and 16 suggest the spiral. They are wider than the
      // horn, and the clip cuts them to its sides.
      for (int i = 0; i < 4; ++i) Line(cr, kCx - 14, 52 - i * 12, kCx + 14, 44 - i * 12, 2.5, Color::Hex(0xe8a530));
      cairo_restore(cr);
      return;
    }
    case Horn::Nubs:
      Mirror(cr, [&] {
        Part(
            cr,
            [](cairo_t* c) {
              cairo_move_to(c, 84, 66);
              cairo_curve_to(c, 80, 54, 80, 44, 86, 38);
              cairo_curve_to(c, 94, 44, 100, 52, 102, 60);
              cairo_close_path(c);
            },
            Color::Hex(0xfff0d0), k, 38, 66);
      });
      return;
    case Horn::Antlers:
      Mirror(cr, [&] {
        // One path with three separate strokes, the beam and two tines, so a single outline pass
        // runs under all of them and the joints show no dark lines.
        auto spine = [](cairo_t* c) {
          cairo_move_to(c, 96, 58);
          cairo_curve_to(c, 90, 40, 80, 30, 70, 14);
          cairo_move_to(c, 84, 36);
          cairo_line_to(c, 64, 34);
          cairo_move_to(c, 76, 24);
          cairo_line_to(c, 84, 10);
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_new_path(cr);
        spine(cr);
        Set(cr, k.outline);
        cairo_set_line_width(cr, 9 + 2 * k.ow);
        cairo_stroke(cr);
        cairo_new_path(cr);
        spine(cr);
        Set(cr, Color::Hex(0xc99a6e));
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
      });
      return;
    case Horn::Dragon:
      Mirror(cr, [&] {
        auto path = [](cairo_t* c) {
          cairo_move_to(c, 84, 62);
          cairo_curve_to(c, 72, 46, 70, 30, 78, 12);
          cairo_curve_to(c, 86, 28, 96, 40, 104, 56);
          cairo_close_path(c);
        };
        Outline(cr, path, k.outline, k.ow * 2);
        FillVertical(cr, path, Color::Hex(0xfff6e0), Color::Hex(0xe8c08a), 12, 62);
      });
      return;
    case Horn::Crystal:
      Mirror(cr, [&] {
        for (int i = 0; i < 3; ++i) {
          // Three shards per side, shrinking outwards: heights 34, 27 and 20 with bases at x 92,
          // 80 and 68. The capture copies pts, so the path owns its corners.
          double bx = 92 - i * 12, by = 56 - i * 4, h = 34 - i * 7;
          double pts[] = {bx - 7, by, bx, by - h, bx + 7, by, bx, by + 6};
          auto path = [=](cairo_t* c) { Polygon(c, pts, 4); };
          Outline(cr, path, k.second.Shade(-0.45), 6);
          FillVertical(cr, path, Color::Hex(0xffffff), k.second, by - h, by);
        }
      });
      return;
  }
}

// --- accessories -----------------------------------------------------------------------------------

void Bow(cairo_t* cr, double x, double y, double s, const Color& c, const Look& k) {
  // Both loops are in one path and start from the knot, which is painted last and hides the point
  // where they meet. All offsets are multiplied by s, while the outline keeps its width: a small
  // bow has a relatively heavier line.
  auto loops = [=](cairo_t* cc) {
    cairo_move_to(cc, x, y);
    cairo_curve_to(cc, x - 10 * s, y - 16 * s, x - 26 * s, y - 10 * s, x - 24 * s, y + 2 * s);
    cairo_curve_to(cc, x - 22 * s, y + 14 * s, x - 8 * s, y + 10 * s, x, y);
    cairo_close_path(cc);
    cairo_move_to(cc, x, y);
    cairo_curve_to(cc, x + 10 * s, y - 16 * s, x + 26 * s, y - 10 * s, x + 24 * s, y + 2 * s);
    cairo_curve_to(cc, x + 22 * s, y + 14 * s, x + 8 * s, y + 10 * s, x, y);
    cairo_close_path(cc);
  };
  Outline(cr, loops, k.outline, k.ow * 1.6);
  FillVertical(cr, loops, c.Shade(0.25), c.Shade(-0.1), y - 16 * s, y + 14 * s);
  Part(
      cr, [=](cairo_t* cc) { Ellipse(cc, x, y, 6 * s, 6 * s); }, c.Shade(-0.05), k, y - 6 * s, y + 6 * s);
}

void Flower(cairo_t* cr, double x, double y, double r, const Color& petal, const Look& k, bool outline = true) {
  auto petals = [=](cairo_t* c) {
    for (int i = 0; i < 5; ++i) {
      // Starts at the top and steps by 72 degrees. Petal centres lie at 0.62 r with a radius of
      // 0.48 r, so the flower reaches 1.1 r: asking for 15 gives about 16.5.
      double t = -kPi / 2 + i * 2 * kPi / 5;
      Ellipse(c, x + r * 0.62 * std::cos(t), y + r * 0.62 * std::sin(t), r * 0.48, r * 0.48);
    }
  };
  if (outline) Outline(cr, petals, k.outline, k.ow * 1.4);
  FillRadial(cr, petals, Color::Hex(0xffffff), petal, x, y, r * 1.2);
  Set(cr, Color::Hex(0xffd43b));
  Ellipse(cr, x, y, r * 0.32, r * 0.32);
  cairo_fill(cr);
}

void Gem(cairo_t* cr, double x, double y, double s, const Color& c) {
  // Five corners: a flat top, wide shoulders and a point below. At s = 1 the stone is 16 wide and
  // 17 high. Its outline is a dark shade of its own colour, so stones stay bright on gold.
  double pts[] = {x - 8 * s, y - 3 * s, x - 4 * s, y - 8 * s, x + 4 * s, y - 8 * s, x + 8 * s, y - 3 * s, x, y + 9 * s};
  auto path = [&](cairo_t* cc) { Polygon(cc, pts, 5); };
  Outline(cr, path, c.Shade(-0.55), 3.5 * s);
  FillVertical(cr, path, c.Shade(0.55), c, y - 8 * s, y + 9 * s);
  Set(cr, Color::Hex(0xffffff, 0.8));
  Ellipse(cr, x - 3 * s, y - 4 * s, 2 * s, 1.4 * s);
  cairo_fill(cr);
}

void Crown(cairo_t* cr, double cx, double base, double w, double h, const Look& k, bool big) {
  auto path = [=](cairo_t* c) {
    int spikes = big ? 5 : 3;
    cairo_move_to(c, cx - w / 2, base);
    // Even steps are points at full height and odd ones valleys at 0.55 of it, so n spikes give n
    // + 1 points, the corners included. The small crown, 58 wide with its base at y 59 and 34
    // high, has points at y 25 and x 99, 118.3, 137.7 and 157.
    for (int i = 0; i <= spikes * 2; ++i) {
      double x = cx - w / 2 + w * i / (spikes * 2);
      double y = i % 2 ? base - h * 0.55 : base - h;
      if (i == 0) y = base - h;
      cairo_line_to(c, x, y);
    }
    cairo_line_to(c, cx + w / 2, base);
    cairo_close_path(c);
  };
  Outline(cr, path, Color::Hex(0x8a5a00), k.ow * 2);
  FillVertical(cr, path, Color::Hex(0xfff3bf), Color::Hex(0xf5b400), base - h, base);
  // Must equal the count used inside the path. The pearls step by w / spikes, which is every
  // second step of the zigzag, so each lands on a point.
  int spikes = big ? 5 : 3;
  for (int i = 0; i <= spikes; ++i) {
    double x = cx - w / 2 + w * i / spikes;
    Set(cr, Color::Hex(0xfff9db));
    Ellipse(cr, x, base - h - 1, 4, 4);
    cairo_fill(cr);
  }
  Set(cr, Color::Hex(0xe8a000));
  cairo_rectangle(cr, cx - w / 2, base - 7, w, 5);
  cairo_fill(cr);
  Gem(cr, cx, base - h * 0.45, big ? 1.0 : 0.75, Color::Hex(0xf03e3e));
  if (big) {
    Gem(cr, cx - w * 0.3, base - h * 0.38, 0.6, Color::Hex(0x4dabf7));
    Gem(cr, cx + w * 0.3, base - h * 0.38, 0.6, Color::Hex(0x51cf66));
  }
}

void DrawBackAccessories(cairo_t* cr, const Animal& a, const Look& k) {
  // The cape is the first part painted after the glow and the shadow, so wings, tail and body all
  // lie over it.
  if (a.acc & kCape) DrawCape(cr, k);
}

void DrawNeckAccessories(cairo_t* cr, const Animal& a, const Look& k) {
  // Two units above the chin at y 171. These items are painted after the face, so they rest over
  // the lower edge of the head and hide where it meets the body.
  double y = kHeadY + kHeadRy - 2;
  if (a.acc & kScarf) {
    Color c = Color::Hex(a.aura ? 0x4dabf7 : 0xff6b6b);
    Part(
        cr, [=](cairo_t* cc) { RoundRect(cc, kCx - 46, y - 10, 92, 20, 10); }, c, k, y - 10, y + 10);
    Part(
        cr, [=](cairo_t* cc) { RoundRect(cc, kCx + 16, y, 18, 38, 8); }, c.Shade(-0.08), k, y, y + 38);
    for (int i = 0; i < 3; ++i) Line(cr, kCx + 19, y + 30 + i * 0.1, kCx + 31, y + 30, 2.5, Color::Hex(0xffffff, 0.7));
  }
  // The bat wears yellow, which stands out on its purple fur.
  if (a.acc & kBowTie) Bow(cr, kCx, y + 4, 0.8, Color::Hex(a.wings == Wings::Bat ? 0xffd43b : 0xff6b8b), k);
  if (a.acc & kBell) {
    // Collar, bell and slit in this order: the bell hangs over the collar, and the slit lies on
    // the bell.
    Part(
        cr, [=](cairo_t* cc) { RoundRect(cc, kCx - 40, y - 5, 80, 10, 5); }, Color::Hex(0xff6b6b), k, y - 5, y + 5);
    Part(
        cr, [=](cairo_t* cc) { Ellipse(cc, kCx, y + 12, 11, 11); }, Color::Hex(0xffd43b), k, y + 1, y + 23);
    Line(cr, kCx - 5, y + 15, kCx + 5, y + 15, 2, Color::Hex(0xa06a00));
  }
}

void DrawHeadAccessories(cairo_t* cr, const Animal& a, const Look& k) {
  // The top of the head, y 49; the items are placed from it. The tests below run in painting
  // order, so when a row combines items, a later one covers an earlier one: the halo comes last
  // and lies over any crown.
  double top = kHeadY - kHeadRy;
  if (a.acc & kBow) Bow(cr, kCx + 44, top + 20, 1.0, Color::Hex(0xff6b9a), k);
  if (a.acc & kLeaf) {
    auto leaf = [=](cairo_t* c) {
      cairo_move_to(c, kCx + 6, top + 8);
      cairo_curve_to(c, kCx + 10, top - 18, kCx + 34, top - 24, kCx + 44, top - 20);
      cairo_curve_to(c, kCx + 40, top - 4, kCx + 26, top + 8, kCx + 6, top + 8);
      cairo_close_path(c);
    };
    Outline(cr, leaf, Color::Hex(0x2b6e2b), k.ow * 1.6);
    FillVertical(cr, leaf, Color::Hex(0xa9e34b), Color::Hex(0x51cf66), top - 24, top + 8);
    Line(cr, kCx + 10, top + 4, kCx + 38, top - 16, 2, Color::Hex(0x2f9e44));
  }
  if (a.acc & kFlower) Flower(cr, kCx - 46, top + 22, 15, Color::Hex(a.aura ? 0xb197fc : 0xff8fab), k);
  if (a.acc & kFlowerCrown) {
    static const uint32_t kPetals[] = {0xff8fab, 0xffd43b, 0xb197fc, 0x74c0fc, 0xff8fab, 0xffc078, 0xb197fc};
    for (int i = 0; i < 7; ++i) {
      // Seven flowers along the upper rim, from left to right; the middle one, at 1.5 pi, sits at
      // (128, 51). The petal table has one entry for each, so a change to the count needs a change
      // there.
      double t = kPi + kPi * (i + 0.5) / 7;
      double x = kCx + (kHeadRx - 6) * std::cos(t), y = kHeadY - 4 + (kHeadRy - 6) * std::sin(t);
      // The leaf goes under its own blossom but over the flower before it.
      if (i % 2) {
        Set(cr, Color::Hex(0x69db7c));
        Ellipse(cr, x, y + 4, 9, 5);
        cairo_fill(cr);
      }
      Flower(cr, x, y, 11, Color::Hex(kPetals[i]), k);
    }
  }
  if (a.acc & kBeanie) {
    auto cap = [=](cairo_t* c) {
      cairo_move_to(c, kCx - 62, top + 34);
      cairo_curve_to(c, kCx - 60, top - 18, kCx + 60, top - 18, kCx + 62, top + 34);
      cairo_close_path(c);
    };
    // The cap is painted first, then the brim over its lower edge and the bobble over its top, so
    // neither joint shows.
    Part(cr, cap, Color::Hex(0x4dabf7), k, top - 18, top + 34);
    Part(
        cr, [=](cairo_t* c) { RoundRect(c, kCx - 66, top + 24, 132, 20, 10); }, Color::Hex(0x339af0).Shade(0.3), k,
        top + 24, top + 44);
    Part(
        cr, [=](cairo_t* c) { Ellipse(c, kCx, top - 14, 14, 14); }, Color::Hex(0xffffff), k, top - 28, top);
  }
  if (a.acc & kGradCap) {
    // A diamond seen at an angle. It is painted over the band that grips the head, and the
    // tassel's cord starts at its centre and hangs from the right-hand side.
    double pts[] = {kCx - 62, top + 6, kCx, top - 18, kCx + 62, top + 6, kCx, top + 28};
    Part(
        cr, [=](cairo_t* c) { RoundRect(c, kCx - 32, top + 4, 64, 26, 6); }, Color::Hex(0x3d3b55), k, top + 4,
        top + 30);
    Part(
        cr, [&](cairo_t* c) { Polygon(c, pts, 4); }, Color::Hex(0x4a4868), k, top - 18, top + 28);
    Line(cr, kCx, top + 4, kCx + 50, top + 12, 3, Color::Hex(0xffd43b));
    Line(cr, kCx + 50, top + 12, kCx + 52, top + 34, 3, Color::Hex(0xffd43b));
    Part(
        cr, [=](cairo_t* c) { Ellipse(c, kCx + 52, top + 38, 5, 7); }, Color::Hex(0xffd43b), k, top + 31, top + 45);
  }
  if (a.acc & kWitchHat) {
    auto hat = [=](cairo_t* c) {
      cairo_move_to(c, kCx - 44, top + 18);
      cairo_curve_to(c, kCx - 20, top - 10, kCx + 4, top - 50, kCx + 40, top - 52);
      cairo_curve_to(c, kCx + 24, top - 36, kCx + 30, top - 6, kCx + 44, top + 18);
      cairo_close_path(c);
    };
    Part(
        cr, [=](cairo_t* c) { Ellipse(c, kCx, top + 18, 74, 14); }, Color::Hex(0x5f3dc4), k, top + 4, top + 32);
    // The cone comes after the brim and covers its middle. Its tip is at 49 - 52 = -3, above the
    // canvas; the scaling in DrawAnimal brings it down to about y 22.
    Part(cr, hat, Color::Hex(0x7048e8), k, top - 52, top + 18);
    Set(cr, Color::Hex(0x8ce99a));
    cairo_rectangle(cr, kCx - 40, top + 6, 82, 8);
    cairo_fill(cr);
    Sparkle(cr, kCx + 6, top - 16, 8, Color::Hex(0xffe066));
  }
  if (a.acc & kTiara) {
    // An open curve, stroked rather than filled: 10 units dark, then 5 units gold, which leaves
    // 2.5 of rim on each side.
    auto band = [=](cairo_t* c) {
      cairo_move_to(c, kCx - 40, top + 22);
      cairo_curve_to(c, kCx - 20, top + 4, kCx + 20, top + 4, kCx + 40, top + 22);
    };
    cairo_new_path(cr);
    band(cr);
    Set(cr, Color::Hex(0x8a5a00));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_new_path(cr);
    band(cr);
    Set(cr, Color::Hex(0xffd43b));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    Gem(cr, kCx, top + 6, 1.1, Color::Hex(a.aura ? 0xda77f2 : 0x4dabf7));
    Gem(cr, kCx - 24, top + 12, 0.6, Color::Hex(0x66d9e8));
    Gem(cr, kCx + 24, top + 12, 0.6, Color::Hex(0x66d9e8));
  }
  if (a.acc & kGem) Gem(cr, kCx, kHeadY - 28, 0.9, Color::Hex(a.aura == 0xffd8a8 ? 0x4dabf7 : 0xf06595));
  if (a.acc & kCrown) Crown(cr, kCx, top + 10, 58, 34, k, false);
  if (a.acc & kBigCrown) Crown(cr, kCx, top + 12, 84, 48, k, true);
  if (a.acc & kHalo) {
    // Above a crown the ring moves from y 39 up to y 5, so that it floats over the points; a tiara
    // is low enough to leave it where it is.
    double y = (a.acc & (kCrown | kBigCrown)) ? top - 44 : top - 10;
    cairo_save(cr);
    cairo_translate(cr, kCx, y);
    // Flattens the circle of radius 40 to a height of 12.8. The state is restored before the
    // strokes, so the pen stays round and the ring has the same thickness all along; under the
    // scale it would be thin at front and back.
    cairo_scale(cr, 1, 0.32);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 40, 0, 2 * kPi);
    cairo_restore(cr);
    Set(cr, Color::Hex(0xffe066, 0.5));
    cairo_set_line_width(cr, 16);
    // Keeps the path so that the same ring can be stroked three times, each narrower: a
    // translucent glow, the gold band and a bright line. The last stroke clears it.
    cairo_stroke_preserve(cr);
    Set(cr, Color::Hex(0xffd43b));
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    Set(cr, Color::Hex(0xfff9db));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
}

void DrawHandAccessories(cairo_t* cr, const Animal& a, const Look& k) {
  if (a.acc & kWand) {
    // These items are painted after everything else on the animal and on its right side, so they
    // appear held in front of the body. A line has no separate outline, hence the wider dark one
    // underneath.
    Line(cr, 188, 214, 214, 160, 9 + k.ow * 2, k.outline);
    Line(cr, 188, 214, 214, 160, 9, Color::Hex(0xfff0f6));
    auto star = [](cairo_t* c) { SoftStar(c, 216, 150, 20, 9, 5); };
    Outline(cr, star, Color::Hex(0x8a5a00), k.ow * 2);
    FillVertical(cr, star, Color::Hex(0xfff3bf), Color::Hex(0xfcc419), 130, 170);
  }
  if (a.acc & kCarrot) {
    auto carrot = [](cairo_t* c) {
      cairo_move_to(c, 176, 176);
      cairo_curve_to(c, 188, 170, 200, 176, 204, 184);
      cairo_curve_to(c, 200, 200, 184, 222, 166, 232);
      cairo_curve_to(c, 166, 214, 168, 190, 176, 176);
      cairo_close_path(c);
    };
    Part(cr, carrot, Color::Hex(0xff922b), k, 170, 232);
    Part(
        cr,
        [](cairo_t* c) {
          cairo_move_to(c, 186, 176);
          cairo_curve_to(c, 184, 160, 192, 152, 200, 150);
          cairo_curve_to(c, 198, 162, 196, 170, 194, 178);
          cairo_close_path(c);
        },
        Color::Hex(0x69db7c), k, 150, 178);
  }
}

void DrawAnimal(cairo_t* cr, int level) {
  // level runs from 1 to 50 and is used as an index without a check; AnimalAtlas is the caller
  // that keeps it in range.
  const Animal& a = kAnimals[level - 1];
  // Groups of ten: levels 1 to 10 are tier 0 and 41 to 50 are tier 4. It sets the rays of the glow
  // and the sparkles.
  int tier = (level - 1) / 10;
  // The seed depends on the level alone, so drawing a level again gives the same spots and
  // sparkles. The product wraps in unsigned arithmetic, which is well defined: level 2 gives
  // 1013904226, and setting the lowest bit makes it 1013904227. That bit also rules out 0.
  Rng rng{static_cast<uint32_t>(level * 2654435761u) | 1u};
  Look k;
  k.body = Color::Hex(a.body);
  k.belly = Color::Hex(a.belly);
  k.accent = Color::Hex(a.accent);
  k.second = Color::Hex(a.second);
  k.eye = Color::Hex(a.eyeColor);
  // A warm outline taken from the body colour reads softer than black.
  Color base =
      (a.body == 0xffffff || a.body == 0xfffaf0 || a.body == 0xfafafa || a.body == 0xfffafc || a.body == 0xfbf4f0 ||
       a.body == 0xf4eef2 || a.body == 0xfff4e6)
          ? Color::Hex(0x8a7c8c)
          : k.body;
  // The near-white bodies listed above start from a grey violet instead, as their own colour would
  // give too pale a line. The list matches exact values, so a new pale animal has to be added to
  // it to be treated the same way.
  k.outline = base.Mix(Color::Hex(0x4a2e3a), 0.72);
  k.ow = 4.5;

  // The whole animal sits a little lower when it wears something tall.
  cairo_save(cr);
  // Shrinks about the point (128, 244) near the feet, so every animal stands at the same height
  // whatever its scale. At 0.9 a unicorn's tip moves from y 4 to 244 - 240 * 0.9 = 28, while the
  // feet hardly move.
  bool tall = (a.acc & (kWitchHat | kBigCrown | kCrown | kHalo)) || a.horn == Horn::Unicorn;
  double scale = tall ? 0.9 : 0.96;
  cairo_translate(cr, kCx, 244);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -kCx, -244);

  if (a.aura) Aura(cr, Color::Hex(a.aura), tier);
  // Ground shadow.
  cairo_save(cr);
  // Centred under the feet at y 234 and painted after the glow, which would otherwise wash over
  // it.
  cairo_pattern_t* sh = cairo_pattern_create_radial(kCx, 234, 4, kCx, 234, 70);
  cairo_pattern_add_color_stop_rgba(sh, 0, 0.2, 0.15, 0.25, 0.28);
  cairo_pattern_add_color_stop_rgba(sh, 1, 0.2, 0.15, 0.25, 0);
  cairo_set_source(cr, sh);
  Ellipse(cr, kCx, 234, 74, 12);
  cairo_fill(cr);
  cairo_pattern_destroy(sh);
  cairo_restore(cr);

  // From here the order of calls is the depth order, back to front, and each part counts on later
  // ones to cover its rough edges. The random numbers are also shared along the way: body pattern,
  // head pattern, then sparkles. Swapping those calls changes the spots of existing animals.
  DrawBackAccessories(cr, a, k);
  DrawWings(cr, a, k);
  DrawTail(cr, a, k);
  DrawBody(cr, a, k);
  if (a.pattern == Pattern::Spots || a.pattern == Pattern::Galaxy || a.pattern == Pattern::Stripes) {
    PatternOn(cr, a, k, BodyPath, kCx, kBodyY - 6, kBodyRx, kBodyRy, rng);
  }
  // Mane and crest go over the body but under the head, so just their outer parts show.
  if (a.pattern == Pattern::Mane) DrawMane(cr, a, k);
  if (a.pattern == Pattern::Spikes) DrawSpikes(cr, a, k);
  DrawBackEars(cr, a, k);
  DrawHorns(cr, a, k);
  DrawHead(cr, a, k, rng);
  // Pony locks have to fall over the head, so they are painted again on top of it. The lion's ring
  // is not.
  if (a.pattern == Pattern::Mane && (a.horn == Horn::Unicorn || a.ears == Ears::Pointed)) DrawMane(cr, a, k);
  DrawFrontEars(cr, a, k);
  DrawEyes(cr, a, k);
  DrawSnout(cr, a, k);
  DrawNeckAccessories(cr, a, k);
  DrawHeadAccessories(cr, a, k);
  DrawHandAccessories(cr, a, k);

  // Sparkles grow in number with the level.
  int sparkles = tier >= 2 ? (tier - 1) * 2 + (level % 2) : 0;
  for (int i = 0; i < sparkles; ++i) {
    double t = rng.Range(0, 2 * kPi);
    // A ring outside the head, 96 to 116 units from (128, 124) and slightly flattened.
    double r = rng.Range(96, 116);
    double x = kCx + r * std::cos(t), y = 124 + r * 0.95 * std::sin(t);
    Sparkle(cr, x, y, rng.Range(6, 11) + tier, Color::Hex(0xffffff));
    // A smaller coloured star over the white one leaves a white rim around it. From level 41 on it
    // is gold instead of cream.
    Sparkle(cr, x, y, rng.Range(3, 5) + tier * 0.5, Color::Hex(tier >= 4 ? 0xffd43b : 0xfff3bf));
  }
  cairo_restore(cr);
}

}  // namespace

// Lists the sprites without drawing anything yet: each entry carries a callback that paints its
// level when it is called.
AtlasDef AnimalAtlas() {
  AtlasDef atlas;
  atlas.tag = "AnimlIcon";
  // Ten levels a page: the board and its buttons show a few levels at a time, and only their pages
  // are decoded (one page of 2.6 MB instead of all 13 MB).
  atlas.pageSprites = 10;
  // The bound has to match the length of kAnimals. Levels are added in order, so ten neighbours
  // share a page: 10 * 256 * 256 * 4 bytes is the 2.6 MB mentioned above.
  for (int level = 1; level <= 50; ++level) {
    SpriteDef s;
    s.name = "animal_" + std::to_string(level);
    s.w = s.h = kSize;
    s.pivotY = 0.1;  // the feet: animals stand on their tile
    // level is captured by value because the callback outlives this loop. The two size arguments
    // are ignored: the template is drawn in fixed units for a 256 by 256 sprite.
    s.draw = [level](cairo_t* cr, int, int) { DrawAnimal(cr, level); };
    atlas.sprites.push_back(std::move(s));
  }
  return atlas;
}

}  // namespace Art
