// GamePlay: the level controller of "MainScene". It holds the level table, picks the slot, the
// vehicle and the animals, switches the level's objects and panels, runs the clock and the end
// of a level, and serves the in-level controls. One lives per load of the scene; everything else
// in the scene reaches it through `GamePlay::ins`.
//
// Split over three sources by concern: start-up (gameplay_startup.cpp), clock and outcome
// (gameplay_outcome.cpp), controls and sounds (gameplay_controls.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "px/audio.h"
#include "px/binding.h"
#include "px/component.h"
#include "px/event.h"
#include "px/game_object.h"
#include "px/kits/level_link.h"
#include "px/kits/vehicle.h"
#include "px/object.h"
#include "px/routine.h"
#include "px/state/web_links.h"
#include "px/texture.h"
#include "px/ui.h"

namespace px {
class Animator;
}

// It is also the level the kits ask: the pedals drive only while CanDrive, the follow camera takes
// the chosen animal, the traffic keeps clear of the player's vehicle.
class GamePlay : public px::Component, public px::DriveGate, public px::LevelChoices {
 public:
  using ObjectRef = px::Ref<px::GameObject>;
  using ObjectList = std::vector<ObjectRef>;

  // Stored as 32-bit ints in the scene data.
  enum class LevelType : int {
    Race = 0,              // a vehicle against computer-driven ones
    Horse = 1,             // a horse, later loaded into the truck
    Dog = 2,               // a dog, later loaded into the truck
    Vehicle = 3,           // the transport truck from the start
    helicopter = 4,
    HorseCheckpoints = 5,  // a horse on a checkpoint course
    DogCheckpoints = 6,    // a dog on a checkpoint course
  };

  // Which animal the truck carries on a Vehicle level.
  enum class VehicleDropType : int {
    Dog = 0,    // the dog truck, vehicle 1
    Horse = 1,  // the horse truck, vehicle 0
  };

  // One level definition: a row of the scene's level table.
  struct Levels {
    std::string name;          // label only
    ObjectRef levelObj;        // scenery root: on for the current slot, off for every other
    std::string levelMessage;  // hint text when the level starts without training
    LevelType levelType = LevelType::Horse;
    ObjectRef vehicleStartPos;  // its transform places the player vehicle; helicopter levels' type object
    ObjectRef raceStartPos;     // unread
    ObjectRef raceObject;       // unread
    ObjectList aiVehicles;      // Race: computer drivers switched on by StartGame
    ObjectRef horsePos;         // Horse: start point and type object
    ObjectRef checkpointsObject;   // HorseCheckpoints: the course, the type object
    ObjectRef horseCheckpointPos;  // HorseCheckpoints: the horse's start point
    ObjectList checkpointsCount;   // without training: pickups that win the level
    ObjectRef dogPos;              // Dog: start point and type object
    ObjectRef dogCheckpointPos;    // DogCheckpoints: start point and type object
    ObjectRef vehiclePos;          // Vehicle: the type object
    ObjectRef heliPos;             // unread
    VehicleDropType vehicleDropType = VehicleDropType::Horse;
    int typeIndex = 0;             // unread
    ObjectList lookAtObjects;      // the map targets, in order
    bool isTime = false;           // the level runs a countdown clock
    int levelTime = 0;             // seconds on the clock at the start
    bool isEndCam = false;         // unread
    ObjectRef endCam;              // unread
    bool isTraining = false;       // begins with a training part (never on Vehicle levels)
    ObjectRef trainingOj;          // the training part's objects
    ObjectRef trainingPos;         // the animal's start point for the training part
    bool levelUpAfterTraining = false;  // won as soon as the training's pickups are taken
    std::string trainingMessage;   // hint text when the level starts with training
    ObjectList pickUps;            // with training: pickups that end it; bounds the map target
    px::Event afterTrainingEvent;  // never invoked: the controller's own event is the one used
  };

  // Clips for the level's events, played through PlaySFX.
  struct CheeringSFX {
    px::Ref<px::AudioSource> cheeringSource;
    px::AudioClipPtr maleTY;
    px::AudioClipPtr femaleTY;
    px::AudioClipPtr maleCalling;
    px::AudioClipPtr femaleCalling;
    px::AudioClipPtr maleScreem;
    px::AudioClipPtr fmScreem;
    px::AudioClipPtr yahoo;
    px::AudioClipPtr pizza;
    px::AudioClipPtr checkPoint;
  };

  // The controller's data lives in the records below, one per concern; only `ins` stands alone.
  // A new field goes into the record it serves (tests/layers reads this header and refuses a
  // loose one).

  // The level table and the slot this play uses.
  struct LevelTable {
    std::vector<Levels> levels;
    bool isTestLevel = false;
    int testLevel = 0;              // with isTestLevel, slot testLevel + 1 is played
    int indexLevel = 0;             // the current slot, 0-based
    int helicopterSlotOffset = 19;  // helicopter level n plays slot n + this (the table's layout)
    int simpleLevelCount = 14;      // after this simple level, NextLevel leads to the main menu
    int helicopterLevelCount = 5;   // and after this helicopter level

    // The current slot's definition; a slot outside the table is a scene error naming it.
    Levels& CurrentLevel();
  };
  LevelTable table;

  // The animals and vehicles the level can give the player, and the ones it picked.
  struct Players {
    ObjectList dogs;
    ObjectList horses;
    ObjectList PlayerVehicle;  // 0 horse truck, 1 dog truck, 2 helicopter (the showroom may pick others)
    int dogIndex = 0;          // into dogs
    int horseIndex = 0;        // into horses
    int vehicleIndex = 0;      // into PlayerVehicle
  };
  Players players;

  // The countdown clock.
  struct Clock {
    ObjectRef timeImage;  // the clock's frame
    px::Ref<px::Text> timeText;
    float interval = 0.f;           // seconds left
    float sec = 0.f;                // whole seconds of interval
    bool time_Check = false;        // the clock is held
    bool showTimeForLevel = false;  // the clock is shown and tested

    std::string convertToHHMMSS(float seconds);  // also advances the clock
    std::string doubleDigitFormat(unsigned value) const;
  };
  Clock clock;

  // Scores and the way the level goes and ends.
  struct Outcome {
    int levelScore = 0;
    int totalScore = 0;    // the saved total when the level began
    int grantedCoins = 0;  // what this level has added to the balance so far
    px::Ref<px::Text> lavelUpScore;
    px::Ref<px::Text> levelFailScore;
    px::Ref<px::Text> levelFailReason;  // why the level was lost, on the failed screen; may be unset
    std::string failReason;  // said there; whoever ends the level sets it first (empty: no cause given)
    bool levelFail = false;
    static inline bool isLevelUp = false;  // a complete screen is pending
    px::Event afterTrainingEvent;  // a training part is over and the level goes on
  };
  Outcome outcome;

  // Panels, screens and what they show.
  struct Panels {
    ObjectRef HintWindow;
    px::Ref<px::Text> instructionText;
    std::string Message;  // the instruction text being typed
    px::Ref<px::Canvas> mainCanvas;  // the in-level panel
    px::Ref<px::Canvas> RatePanel;
    std::string storePageLink = links::RatingPage;  // opened by Rate, as the main menu's rate-now
    px::Ref<px::Canvas> levelUpCanvas;
    px::Ref<px::Canvas> levelFailCanvas;
    px::Ref<px::Canvas> pauseCanvas;
    px::Ref<px::Canvas> NavigationIndicatorCanvas;  // the waypoint pointer
    int mapTarget = 0;                              // the map target shown first
    px::Ref<px::Canvas> FadeCanvas;                 // fade used at boarding
    ObjectRef tutorialCanvas;
    ObjectRef BannerAd;  // carries the banner placement; off at level end
  };
  Panels panels;

  // The player's controls and whether they drive.
  struct Controls {
    ObjectRef vehicleControls;  // only its canvas is switched: the pedals keep running hidden
    ObjectRef playerControls;
    ObjectRef playerControlsOnlyForward;  // forward-only control while boarding
    px::Ref<px::Button> btnPause;  // the pause control; the outcome screens take it
    ObjectRef btnJump;
    px::Ref<px::Button> btnDoor;  // the truck door button
    ObjectRef btn;                // hidden by the door button and on helicopter panels
    ObjectRef btnsprint;
    ObjectRef heliup;
    ObjectRef helidouwn;
    px::Ref<px::Image> StaringWheel;  // steering-style choices
    px::Ref<px::Image> LeftRight;
    px::Ref<px::Image> GYro;
    px::Ref<px::Button> ReInstentiateBtn;  // put back on the course
    bool CanDrive = false;                 // the player may drive and steer

    void SetVehicleControlsShown(bool shown);  // the canvas of vehicleControls
    void UpdateHighlight();  // frame step: the saved steering style's choice is coloured
  };
  Controls controls;

  // The level's views.
  struct Cameras {
    ObjectRef vehicleCam;
    ObjectRef playerCam;   // follows the animal
    ObjectRef SideCamera;  // side view while boarding
    ObjectRef helicamera;
    px::Ref<px::VehicleCamera> vexCam;  // found by CameraHandler
  };
  Cameras cameras;

  // The level's sound sources and clips.
  struct Sounds {
    px::Ref<px::AudioSource> BGSound;  // background music
    px::Ref<px::AudioSource> pickup;
    px::Ref<px::AudioSource> clip;  // own source, taken at creation
    CheeringSFX _cheerSFX;
  };
  Sounds sounds;

  // Fields of the controller that nothing in the game reads (the scene may fill them), kept apart.
  struct Unread {
    int m_TotalCash = 0;
    bool isTestPlayer = false;
    bool isTraining = false;
    std::vector<px::Ref<px::Animator>> vehicleAnimator;
    px::Ref<px::Text> scoreMenu;
    ObjectRef helicargomodel;
    px::Ref<px::Animator> helidoor;
    ObjectList buttons;
    px::AudioClipPtr btn_Sound;
    // Paints of the trucks: the scene is built wearing the chosen ones.
    px::TexturePtr matirial_small1;  // vehicle 1
    px::TexturePtr matirial_small2;
    px::TexturePtr matirial_big1;  // vehicle 0
    px::TexturePtr matirial_big2;
  };
  Unread unread;

  // The controller of the running scene; the one created last wins.
  static inline px::Ref<GamePlay> ins;

  static void Bind(px::BindTable& t);

  // Engine steps
  void Awake() override;     // creation step
  void OnEnable() override;  // enable step
  void Start() override;     // first-frame step
  void OnDestroy() override;  // the pause's medium rectangle goes with the level
  void Update() override;    // frame step: clock, then the steering-style highlight

  // Level start-up
  void DisableAllComponents();
  void TrainingHandler();
  void LevelTypeHandler();
  void LevelTypeObjectsActivation(const ObjectRef& obj);
  void AssignPositionToPlayer(const ObjectRef& playerObj, const ObjectRef& newPos);
  void AssignPositionTovehicle(const ObjectRef& vehicleObj, const ObjectRef& newPos);
  void CameraHandler(bool val);  // true: vehicle view
  void ActivePlayerVehicle();
  void ActiveMapIcon(int index_);
  void LevelInstructions(bool val);  // true: training text
  px::Routine Wait_Hint();
  void StartGame();
  void ActivatePanelsAndControlls(bool val);  // true: the play panels of the level's type
  void SetTutorial();

  // Clock and outcome
  void LevelUpFunc();
  px::Routine ILevelUp();
  px::Routine LevelScoreSeting();
  void LevelFail(bool level);  // true: show the failed screen
  px::Routine ILevelFail(bool level);
  void NextLevel();
  void Restart();
  void LoadScene(std::string sceneName);
  void Pause();
  void Resume();
  void AfterRateCanvas();
  void RateNow();
  void RateLatter();
  void Rate();
  void WatchVideoCoins();
  void DoubleReward();
  void reinstentiate();
  void delayinReinstentiateBtn();
  void NativeDestroy();

  // Controls and sounds
  void changecontrolls(std::string val);  // "Steering", "Uibuttons" or "Gyro"
  void DoorButtonClick();
  void PlaySFX(const px::AudioClipPtr& clip);
  // Scene wiring passes one of _cheerSFX's clips by its clip name: bound operations carry no clips.
  void PlaySFXNamed(std::string clipName);
  void pickupsoundplay();
  void PlaySound();
  void JumpButton();
  px::Routine IButtonActive();

  // What the kits ask of the level.
  bool DriveAllowed() const override { return controls.CanDrive; }
  px::GameObject* ChosenAnimal() const override;
  px::GameObject* ChosenVehicle() const override;
  // The vehicle once the view is the vehicle's (CameraHandler), else the chosen animal; a level
  // with no animal is played in its vehicle.
  px::GameObject* PlayerObject() const override;
  bool LevelBegun() const override;

  // Entry `index` of one of the controller's object lists; outside it, a scene error naming the
  // list and the index.
  px::GameObject& Entry(const ObjectList& list, int index, const char* listName) const;

 private:
  void UpdateClock();      // frame step, clock and outcome
  // Records level `level` in the progress file, once per level play.
  void RecordLevelWon(int level);
  bool levelRecorded_ = false;
  bool completionReported_ = false;
  bool hintHiddenByPause_ = false;  // the start panel was up when the game paused: it comes back  // a parked truck calls LevelUpFunc on every physics step
  bool inVehicle_ = false;  // the last CameraHandler call gave the vehicle's view
  // Tells the ad mediation where the player is, so that no ad covers the level while it is played.
  void TellAds(const char* place, bool inPlay) const;
};
