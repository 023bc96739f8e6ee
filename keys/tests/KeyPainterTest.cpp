#include <gtest/gtest.h>

#include "keys/WyKeyPainter.h"
#include "keys/tests/RecordingCanvas.h"
#include "runtime/WyExceptions.h"
#include "runtime/WyResourceStream.h"
#include "runtime/WyStringList.h"

namespace {

class EmbeddedPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    TStringList dict;
    dict.SetText(TResourceStream("RC_keycode_dict_txt").Text());
    Painter.LoadKeyCode(dict);
    Painter.LoadKeyPos(TResourceStream("RC_keypos_csv"));
  }
  TWyKey* Key(int index) { return Painter.Objects.at(index).get(); }

  TWyKeyPainter Painter;
};

TEST(KeyPainter, StartsEmptyWithTheGridSettings) {
  TWyKeyPainter painter;
  EXPECT_EQ(painter.GridWidth, 45);
  EXPECT_EQ(painter.GridHeight, 45);
  EXPECT_EQ(painter.Margin, 5);
  EXPECT_TRUE(painter.Objects.empty());
  EXPECT_TRUE(painter.KeycodeTextDictionary.empty());
  EXPECT_EQ(painter.SelectedKey, nullptr);
  EXPECT_EQ(painter.MemoLog, nullptr);
  painter.Memo("dropped");  // no log attached: nothing happens
}

TEST_F(EmbeddedPainter, LayoutHas96VisibleKeysInTheirPlaces) {
  ASSERT_EQ(Painter.Objects.size(), 96u);
  for (const auto& key : Painter.Objects)
    EXPECT_TRUE(key->Visible);
  EXPECT_EQ(Key(0)->CsvText(), "-1,0,0,1,1");
  EXPECT_EQ(Key(47)->CsvText(), "-1,8,5,1,1");
  EXPECT_EQ(Key(48)->CsvText(), "-1,11,0,1,1");
  EXPECT_EQ(Key(87)->CsvText(), "-1,18,4,1,1");
  EXPECT_EQ(Key(92)->CsvText(), "-1,14.25,5,1.25,1");
}

TEST_F(EmbeddedPainter, KeyRectangles) {
  const struct {
    int Index;
    TRectF Rect;
  } cases[] = {
      {0, {45, 45, 85, 85}},          {1, {90, 45, 130, 85}},     {43, {202.5f, 270, 253.75f, 310}},
      {44, {258.75f, 270, 310, 310}}, {95, {855, 270, 895, 310}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Painter.GetKeyRect(*Key(c.Index)), c.Rect) << c.Index;
}

TEST_F(EmbeddedPainter, DrawsOutlineAndLabelOfEveryVisibleKey) {
  Key(0)->Code = 0x00;
  Key(1)->Code = 0xC1;
  Key(2)->Code = 0x88;  // no catalog entry
  Key(3)->Visible = false;
  TRecordingCanvas canvas;
  Painter.Draw(canvas);

  ASSERT_EQ(canvas.Calls.size(), 95u * 4);
  const TRectF rect1{90, 45, 130, 85};
  EXPECT_EQ(canvas.Calls[4], TCanvasCall(TStrokeColorCall{claBlack}));
  EXPECT_EQ(canvas.Calls[5],
            TCanvasCall(TDrawRectCall{rect1, 5, 5, AllCorners, 1, TCornerType::ctRound}));
  EXPECT_EQ(canvas.Calls[6], TCanvasCall(TFillColorCall{claBlue}));
  EXPECT_EQ(canvas.Calls[7],
            TCanvasCall(TFillTextCall{rect1, "Caps\r\nLock", true, 1, false, TTextAlign::taCenter,
                                      TTextAlign::taCenter}));
  const auto texts = canvas.Of<TFillTextCall>();
  EXPECT_EQ(texts[0].Text, "■");
  EXPECT_EQ(texts[2].Text, "★未");
  EXPECT_EQ(texts[3].Rect, Painter.GetKeyRect(*Key(4)));  // key 3 skipped
}

TEST_F(EmbeddedPainter, SelectedKeyIsOutlinedRed) {
  ASSERT_TRUE(Painter.HitCheck(95, 50));
  TRecordingCanvas canvas;
  Painter.Draw(canvas);
  const auto strokes = canvas.Of<TStrokeColorCall>();
  for (std::size_t i = 0; i < strokes.size(); ++i)
    EXPECT_EQ(strokes[i].Color, i == 1 ? claRed : claBlack) << i;

  EXPECT_FALSE(Painter.HitCheck(0, 0));
  canvas.Calls.clear();
  Painter.Draw(canvas);
  for (const auto& stroke : canvas.Of<TStrokeColorCall>())
    EXPECT_EQ(stroke.Color, claBlack);
}

TEST_F(EmbeddedPainter, HitCheckSelectsTheKeyStrictlyInside) {
  const struct {
    float X, Y;
    int Index;  // -1: none
  } cases[] = {
      {50, 50, 0},    {87, 50, -1},   {95, 50, 1},    {45, 50, -1},
      {85, 50, -1},   {50, 45, -1},   {50, 85, -1},   {84.9f, 84.9f, 0},
      {203, 280, 43}, {890, 300, 95}, {500, 100, -1}, {-10, -10, -1},
  };
  for (const auto& c : cases) {
    Painter.SelectedKey = Key(10);
    EXPECT_EQ(Painter.HitCheck(c.X, c.Y), c.Index >= 0) << c.X << "," << c.Y;
    EXPECT_EQ(Painter.SelectedKey, c.Index >= 0 ? Key(c.Index) : nullptr) << c.X << "," << c.Y;
  }
}

TEST(KeyPainter, InvisibleKeysAreHitButNotDrawnAndEarlierKeysWinOverlaps) {
  TWyKeyPainter painter;
  painter.LoadKeyPos("0,0,0\r\n1,0.5,0,2\r\n1,0.5,0");
  TRecordingCanvas canvas;
  painter.Draw(canvas);
  const auto rects = canvas.Of<TDrawRectCall>();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1].Rect, painter.GetKeyRect(*painter.Objects[2]));  // later painted on top

  EXPECT_TRUE(painter.HitCheck(60, 60));  // inside the invisible key 0 and key 1
  EXPECT_EQ(painter.SelectedKey, painter.Objects[0].get());
  EXPECT_TRUE(painter.HitCheck(100, 60));  // keys 1 and 2 overlap here
  EXPECT_EQ(painter.SelectedKey, painter.Objects[1].get());
}

TEST(KeyPainter, EmptyLayoutDrawsNothingAndHitsNothing) {
  TWyKeyPainter painter;
  TWyKey other;
  painter.SelectedKey = &other;
  TRecordingCanvas canvas;
  painter.Draw(canvas);
  EXPECT_TRUE(canvas.Calls.empty());
  EXPECT_FALSE(painter.HitCheck(50, 50));
  EXPECT_EQ(painter.SelectedKey, nullptr);
}

TEST(KeyPainter, LoadKeyPosSkipsBlankLinesAndLogsEveryKey) {
  TWyKeyPainter painter;
  TRecordingLines log;
  painter.MemoLog = &log;
  painter.LoadKeyPos("1,1,0\r\n\r\n \t \n1,2,0\r1\n  1, 3, 0  \r\n");
  ASSERT_EQ(painter.Objects.size(), 4u);
  EXPECT_EQ(log.Lines, (std::vector<std::string>{
                           "Visible=-1 X=1 Y=0 W=1 H=1 Code=0",
                           "Visible=-1 X=2 Y=0 W=1 H=1 Code=0",
                           "Visible=0 X=0 Y=0 W=1 H=1 Code=0",
                           "Visible=-1 X=3 Y=0 W=1 H=1 Code=0",
                       }));
  painter.LoadKeyPos("1,4,0");  // appends
  EXPECT_EQ(painter.Objects.size(), 5u);
}

TEST(KeyPainter, LoadKeyPosStopsAtABadLineKeepingEarlierKeysAndLoggingNothing) {
  TWyKeyPainter painter;
  TRecordingLines log;
  painter.MemoLog = &log;
  EXPECT_THROW(painter.LoadKeyPos("1,1,0\r\n1,x,0\r\n1,2,0"), EConvertError);
  EXPECT_EQ(painter.Objects.size(), 1u);
  EXPECT_TRUE(log.Lines.empty());
}

// A painter with one key read from a key position line.
TWyKeyPainter PainterWith(const char* line) {
  TWyKeyPainter painter;
  painter.Objects.push_back(std::make_unique<TWyKey>());
  painter.Objects[0]->Load(SplitCommaText(line));
  return painter;
}

void ExpectNear(const std::vector<TPointF>& points, const std::vector<TPointF>& expected) {
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].X, expected[i].X, 1e-3) << "point " << i;
    EXPECT_NEAR(points[i].Y, expected[i].Y, 1e-3) << "point " << i;
  }
}

// A key at grid (0, 0) turned a quarter clockwise around its top-left corner lies left of
// where it would stand upright: x 5..45, y 45..85 on the paint surface.
TEST(KeyPainter, RotatedKeyIsHitDrawnAndBoundWhereItReallyLies) {
  TWyKeyPainter painter = PainterWith("1,0,0,1,1,90,0,0");
  const TWyKey& key = *painter.Objects[0];
  ExpectNear(painter.KeyOutline(key), {{45, 45}, {45, 85}, {5, 85}, {5, 45}});
  const TRectF bounds = painter.GetKeyBounds(key);
  EXPECT_NEAR(bounds.Left, 5, 1e-3);
  EXPECT_NEAR(bounds.Right, 45, 1e-3);
  EXPECT_NEAR(bounds.Bottom, 85, 1e-3);

  EXPECT_TRUE(painter.HitCheck(25, 65));
  EXPECT_FALSE(painter.HitCheck(65, 65));  // where the upright key would be

  TRecordingCanvas canvas;
  painter.Draw(canvas);
  ASSERT_EQ(canvas.Calls.size(), 6u);
  EXPECT_EQ(std::get<TRotationCall>(canvas.Calls.front()), (TRotationCall{90, {45, 45}}));
  // Outline and label are drawn upright and turned by the canvas, so the label runs along
  // the key.
  EXPECT_EQ(canvas.Of<TDrawRectCall>().at(0).Rect, (TRectF{45, 45, 85, 85}));
  EXPECT_EQ(canvas.Of<TFillTextCall>().at(0).Rect, (TRectF{45, 45, 85, 85}));
  EXPECT_EQ(std::get<TRotationCall>(canvas.Calls.back()), (TRotationCall{0, {}}));
}

// An ISO Enter: 1.25 x 2 with a 1.5 x 1 upper part a quarter key further left.
TEST(KeyPainter, TwoRectangleKeyIsOneShape) {
  TWyKeyPainter painter = PainterWith("1,0,0,1.25,2,-0.25,0,1.5,1");
  const TWyKey& key = *painter.Objects[0];
  const std::vector<TPointF> outline = {{33.75f, 45}, {96.25f, 45}, {96.25f, 130},
                                        {45, 130},    {45, 85},     {33.75f, 85}};
  EXPECT_EQ(painter.KeyOutline(key), outline);
  EXPECT_EQ(painter.GetKeyBounds(key), (TRectF{33.75f, 45, 96.25f, 130}));

  TRecordingCanvas canvas;
  painter.Draw(canvas);
  EXPECT_TRUE(canvas.Of<TDrawRectCall>().empty());
  ASSERT_EQ(canvas.Of<TDrawPolygonCall>().size(), 1u);
  EXPECT_EQ(canvas.Of<TDrawPolygonCall>()[0].Points, outline);
  EXPECT_EQ(canvas.Of<TDrawPolygonCall>()[0].Radius, TWyKeyPainter::CornerRadius);
  EXPECT_EQ(canvas.Of<TFillTextCall>().at(0).Rect, (TRectF{45, 45, 96.25f, 130}));

  const struct {
    float X, Y;
    bool Hit;
  } points[] = {{40, 60, true}, {90, 120, true}, {40, 100, false}, {98, 60, false}};
  for (const auto& p : points)
    EXPECT_EQ(painter.HitCheck(p.X, p.Y), p.Hit) << p.X << "," << p.Y;
}

// A stepped Caps Lock: a 1.75 wide step around its 1.25 wide top, both drawn round.
TEST(KeyPainter, SteppedKeyShowsItsStep) {
  TWyKeyPainter painter = PainterWith("1,0,0,1.75,1,0,0,1.25,1");
  TRecordingCanvas canvas;
  painter.Draw(canvas);
  EXPECT_TRUE(canvas.Of<TDrawPolygonCall>().empty());
  const auto rects = canvas.Of<TDrawRectCall>();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].Rect, (TRectF{45, 45, 118.75f, 85}));
  EXPECT_EQ(rects[1].Rect, (TRectF{45, 45, 96.25f, 85}));
  for (const TDrawRectCall& rect : rects) {
    EXPECT_EQ(rect.RadiusX, TWyKeyPainter::CornerRadius);
    EXPECT_EQ(rect.Corners, AllCorners);
  }
}

TEST_F(EmbeddedPainter, PlainKeysDrawAsBeforeWithoutRotationOrPolygons) {
  TRecordingCanvas canvas;
  Painter.Draw(canvas);
  EXPECT_TRUE(canvas.Of<TRotationCall>().empty());
  EXPECT_TRUE(canvas.Of<TDrawPolygonCall>().empty());
  EXPECT_EQ(Painter.GetKeyBounds(*Key(43)), Painter.GetKeyRect(*Key(43)));
}

}  // namespace
