#pragma once
// Small enums that several game subsystems pass to each other. Their numeric values are part of
// stored data and analytics, so they never change.

enum class UpgradeType { Engine = 0, Suspension = 1, Steering = 2 };

// Where money comes from.
enum class CashType { LevelFinish = 0, Pickup = 1 };

// The result of one drive.
enum class PlayerResult { Finish = 0, Crash = 1, OffTrack = 2 };

enum class AudioType {
  FinishLine = 0,
  CrowdStart = 1,
  CrowdLoop = 2,
  FireWorks = 3,
  BackgroundGame = 4,
  CollectCash = 5,
  PurchasedCar = 6,
  SwapCar = 7,
  UpgradeCar = 8,
};
