/*
 * Runs a timed hide-and-seek loop beside a help popup that takes input away while it moves.
 * CallNextLevel shows the cat at a spot, and its sequence hides the cat and calls CallNextLevel
 * again, so the game drives itself from one scheduled start. touchBegan only counts finds; the
 * next CallNextLevel notices the fifth and calls View_Done. The popup methods pair each loss of
 * input with a return in the animation's callback, and onExit covers a scene that leaves in
 * between. The opacity of Help_Btn doubles as its state: 255 accepts a tap.
 */
#include "game/puzzles/MiniGame2_View.h"

#include <algorithm>
#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

// Layer positions for spots 1 to 8; Spot subtracts one and does no range check.
const Vec2 kSpotsAt[MiniGame2_View::kSpots] = {{226, 328}, {181, 256}, {478, 165}, {596, 149},
                                               {702, 325}, {1061, 330}, {438, 401}, {742, 347}};
// Far outside the scene, so a hidden cat's bounding box cannot catch a touch.
const Vec2 kParked{1e8f, 1e8f};
// A cycle of appearances without a repeat.
constexpr size_t kCycle = 7;

// The number picks the image file, MG2_Bg_Object_<number>.png. Number 5 is missing from the list
// below because buildContent adds it separately.
struct Object_Def {
  int number;
  Vec2 pos;
};
// Drawn in front of the cat, in this order.
const Object_Def kFrontObjects[] = {{3, {284, 346}},  {2, {916, 372}}, {7, {753, 212}}, {8, {1015, 213}},
                                    {9, {535, 360}},  {1, {179, 115}}, {4, {485, 112}}, {6, {621, 71}}};

}  // namespace

const Activity_Config& MiniGame2_View::activityConfig() {
  // name, overlay, hand, Direction, Enter_Effect after (the help), first step after, Drag_Tool
  // at Item_Scale on pick, progress slide, reported screen name.
  static const Activity_Config c = {"MiniGame2_View", &MG2_STN, &MG2_Hand, 1, 0.5f, 1.0f, true, -1000, nullptr};
  return c;
}

MiniGame2_View::MiniGame2_View() : Activity_View(activityConfig()) {}

RefPtr<MiniGame2_View> MiniGame2_View::create() { return kit::createLayer<MiniGame2_View>(); }

RefPtr<Scene> MiniGame2_View::createScene() { return kit::createScene<MiniGame2_View>(); }

Vec2 MiniGame2_View::Spot(int s) { return kSpotsAt[s - 1]; }

void MiniGame2_View::buildContent() {
  auto add = [this](const char* file, Vec2 at, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    addChild(s.get(), z);
    return s.get();
  };
  BG = add("MG2_BG.png", {568, 320}, 0);
  Main_Node = BG;
  Score_Panel = add("ScorePanel.png", {553, 522}, 0);
  Score_Panel->setScale(Item_Scale);
  auto label = Label::create("0 /  5", "MyriadPro-Regular.otf", 80);
  Find_Label = label.get();
  Find_Label->setPosition(558, 518);
  Find_Label->setScale(Item_Scale);
  Find_Label->setTextColor(Color3{255, 255, 51});
  Find_Label->setAnchor(Vec2(0.5f, 0.5f));
  Find_Label->enableOutline(Color3{255, 255, 255}, 1);
  Find_Label->setName("Find_Label");
  addChild(label.get(), 0);
  // Added before the cat with the same z, so this object lies behind it, unlike those in
  // kFrontObjects.
  add("MG2_Bg_Object_5.png", {269, 351}, 0)->setScale(Item_Scale);

  Cat = add("MS_Char_1.png", kParked, 0);
  Cat->setScale(0.3f);
  Cat->setVisible(false);
  auto face = [this](const char* file, Vec2 at, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    Cat->addChild(s.get(), z);
    return s.get();
  };
  Cat_Eyewhite = face("MS_Char_1Eyewhit_Part.png", {159, 334}, -1);
  Cat_Eyeball = face("MS_Char_1_Eyeball.png", {160, 337}, -1);
  Cat_Eyelash = face("MS_Char_1Eyelash.png", {158, 333}, 0);
  Cat_Eyeblink = face("MS_Char_1Eyeblink.png", {159, 331}, 0);
  Cat_Eyeblink->setVisible(false);
  // The closed eye and the lash run opposite 3 s loops: 2.5 s open, then 0.5 s closed. The delays
  // of both must stay equal or the two sprites drift out of step.
  Cat_Eyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2.5f), act::show(), act::delay(0.5f), act::hide()})).get());
  Cat_Eyelash->runAction(
      act::repeatForever(act::sequence({act::delay(2.5f), act::hide(), act::delay(0.5f), act::show()})).get());

  for (const Object_Def& o : kFrontObjects) {
    char file[32];
    std::snprintf(file, sizeof file, "MG2_Bg_Object_%d.png", o.number);
    add(file, o.pos, 0)->setScale(Item_Scale);
  }

  Help_Btn = add("BT_Help.png", {259, 522}, 2);
  Help_Btn->setScale(1.0f);
  Help_Btn->setOpacity(255);
  Help_Black = add("Black_Screen.png", {568, 320}, 3);
  Help_Black->setOpacity(0);
  Help_Popup = add("MG2_HelpPopup.png", {568, 320}, 3);
  // Scale 0 keeps the popup unseen until Open_HelpPopup grows it.
  Help_Popup->setScale(0);
  auto close = MenuItem::create("MG2_HelpPopup_Close.png", "MG2_HelpPopup_Close.png",
                                [this](MenuItem*) { CloseClick(); });
  Help_Close = close.get();
  Help_Close->setPosition(912, 896.51f);
  auto menu = Menu::create({Help_Close});
  menu->setPosition(0, 0);
  Help_Popup->addChild(menu.get());

  // Starts the loop once; after that each round schedules the next.
  scheduleOnce([this] { CallNextLevel(); }, 2.0f, "CallNextLevel");
}

void MiniGame2_View::Enter_Effect() { Open_HelpPopup(); }

void MiniGame2_View::Tool_Indication() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
}

// One round lasts 4.5 s, with the cat out for up to 2.5 s and away for 2 s. The count is checked
// only here, so a fifth find made 1 s into a round ends the game 3.5 s later.
void MiniGame2_View::CallNextLevel() {
  if (Find_Count >= kFinds) {
    View_Done();
    return;
  }
  // The list is emptied at seven entries, so a draw has at least two of the eight spots free and
  // the loop below can end. The first draw after clearing may repeat the latest spot.
  if (Used_Spots.size() >= kCycle) Used_Spots.clear();
  int spot;
  do {
    // The engine's seeded source, so a monkey seed replays the same hiding places.
    spot = static_cast<int>(random32() & 7);
    // The mask yields 0 to 7; turning 0 into 8 gives 1 to 8 with equal chances.
    if (spot == 0) spot = 8;
  } while (std::find(Used_Spots.begin(), Used_Spots.end(), spot) != Used_Spots.end());
  Current_Spot = spot;
  Cat->setRotation(0);
  Cat->setVisible(true);
  Cat->setPosition(Spot(spot));
  // Runs on the layer, not on the cat, and carries on after a find; HideCharcter then just hides a
  // cat that is already hidden.
  runAction(act::sequence({act::delay(2.5f), act::call([this] { HideCharcter(); }), act::delay(2.0f),
                           act::call([this] { CallNextLevel(); })})
                .get());
  Used_Spots.push_back(spot);
}

void MiniGame2_View::HideCharcter() {
  Cat->setVisible(false);
  Cat->setPosition(kParked);
  Cat->setRotation(0);
}

void MiniGame2_View::touchBegan(Vec2 p, const Touch&) {
  // The cat is tested before the help button, and a hit returns, so one touch never does both.
  if (Cat->boundingBox().contains(p) && Cat->visible() && Step_No == 0) {
    Find_Count++;
    char text[16];
    std::snprintf(text, sizeof text, "%d / 5", Find_Count);
    Find_Label->setString(text);
    // Hiding and parking the cat at once keeps one appearance from being counted twice.
    Cat->setVisible(false);
    Cat->setPosition(kParked);
    Tool_Done_Particle(p);
    char meow[40];
    // The mask gives 0 to 3, so the file number runs from 1 to 4.
    std::snprintf(meow, sizeof meow, "Cat_Expression_meow%u.mp3", (random32() & 3) + 1);
    Meow_Id = Audio::instance().playEffect(meow);
    return;
  }
  if (Help_Btn->boundingBox().contains(p) && Help_Btn->opacity() == 255) {
    Tap_Sound();
    // 250 looks almost the same as 255 but fails the test above, so more taps are ignored until
    // closing the help restores 255.
    Help_Btn->setOpacity(250);
    Help_Btn->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f),
                                       act::call([this] { Open_HelpPopup(); })})
                            .get());
  }
}

bool MiniGame2_View::Popup_Animating() const { return Help_Popup->numberOfRunningActions() > 0; }

void MiniGame2_View::Open_HelpPopup() {
  // A second opening during a running animation would start another one on the same board.
  if (Popup_Animating()) return;
  Popup_Input_Off();
  PopupOpen = true;
  Help_Shown = true;
  kit::popBoardIn(Help_Popup, Help_Black, float(double(Item_Scale) - 0.2), [this] { Popup_Input_On(); });
}

void MiniGame2_View::CloseClick() {
  // Taps on the close button are dropped until the popup has come to rest.
  if (!Popup_Animating()) Close_HelpPopup();
}

// Input stays off for the whole closing animation; the flags and the button are restored in its
// callback, not here.
void MiniGame2_View::Close_HelpPopup() {
  Popup_Input_Off();
  kit::popBoardOut(Help_Popup, Help_Black, 0.5f, 0.15f, [this] {
    Popup_Input_On();
    Help_Shown = false;
    // The overlay's boards share the flag: one opened over the help (the back key) keeps it,
    // or its buttons die.
    if (!Overlay_Board_Open()) PopupOpen = false;
    // Once the game is done the help button stays off.
    if (!Game_Done) Help_Btn->setOpacity(255);
  });
}

bool MiniGame2_View::Overlay_Board_Open() const {
  // Without an overlay there is no board to be open, so the answer is false.
  const Setting_Panel* o = overlay();
  return o && (o->Setting_Open || o->Exit_Open);
}

bool MiniGame2_View::Props_Busy() const {
  // An overlay board closed over the help clears the shared flag; the help still shows.
  return Help_Shown;
}

void MiniGame2_View::Popup_Input_Off() {
  // Remembers that this popup is what turned touch off, which is how onExit knows whether it has
  // to turn it on again.
  popupHoldsInput_ = true;
  Touch_Disable();
}

void MiniGame2_View::Popup_Input_On() {
  popupHoldsInput_ = false;
  Touch_Enable();
}

void MiniGame2_View::onExit() {
  // Done before the base class leaves, because the animation callback that would restore input may
  // no longer run.
  if (popupHoldsInput_) Popup_Input_On();
  Activity_View::onExit();
}

void MiniGame2_View::View_Done() {
  // Set first, so that a help popup still closing does not bring the button back to 255.
  Game_Done = true;
  if (overlay()) overlay()->Icon_Hide();
  // Hides the button and also disables it, as touchBegan requires 255.
  Help_Btn->setOpacity(0);
  ::Particle(this, Vec2(568, 320), 0.2f, true, 1);
  Completion_Path();
}
