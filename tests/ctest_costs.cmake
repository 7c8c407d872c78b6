# The longest tests, with their seconds under AddressSanitizer (the release
# build's are about the same: most of their time is ezdxf's, in Python), so
# that ctest starts them first even on a fresh build, which has no timings of
# its own yet, and does not end a parallel run with one of them alone. Read by
# ctest after the discovered tests (TEST_INCLUDE_FILES); a name no longer
# found is simply left out (ctest ignores it). A build that has run its tests
# has ctest's own timings too, which it reads beside these.
set(quilmora_long_tests
  [=[ShellQtTest.KeystrokesWhileAPreviewIsComputedAreTakenAndCoalesce]=] 33
  [=[Versions/EzdxfBlockTest.ExplodedBlocksLieWithinTheToleranceOfTheirPicture/R2000  # GetParam() = "R2000"]=] 33
  [=[Versions/EzdxfBlockTest.ExplodedBlocksLieWithinTheToleranceOfTheirPicture/R2018  # GetParam() = "R2018"]=] 31
  [=[Versions/EzdxfBlockTest.ExplodedBlocksLieWithinTheToleranceOfTheirPicture/R12  # GetParam() = "R12"]=] 12
  [=[Models/EzdxfShapeTest.CurvesFollowTheirExactPictureWithinTheTolerance/R2018  # GetParam() = R2018]=] 32
  [=[Models/EzdxfShapeTest.CurvesFollowTheirExactPictureWithinTheTolerance/R2000  # GetParam() = R2000]=] 29
  [=[Models/EzdxfShapeTest.CurvesFollowTheirExactPictureWithinTheTolerance/R12  # GetParam() = R12]=] 19
  [=[EzdxfCurveTest.TheFixturesAndSeedsOutputsLoad]=] 19
  [=[RealWordSixteenTest.RandomCoordinatesMatchTheGeneralPath]=] 15
  [=[Models/EzdxfPlanarTest.PlanarEntitiesGroupsAndAttributesAsEzdxfSeesThem/R2018  # GetParam() = R2018]=] 8
  [=[Models/EzdxfPlanarTest.PlanarEntitiesGroupsAndAttributesAsEzdxfSeesThem/R2000  # GetParam() = R2000]=] 8
  [=[Models/EzdxfPlanarTest.PlanarEntitiesGroupsAndAttributesAsEzdxfSeesThem/R12  # GetParam() = R12]=] 8
  [=[GuidesRunTest.ModelsOfEveryVersionGetTheGuidesAndAuditCleanInEveryKind]=] 8
  [=[FixedFormFastPathTest.RandomValuesWithSixDecimals]=] 6
  [=[BatchCommandTest.TheRoomsPictureWithItsFrameInEveryKindAndFormat]=] 6
  [=[EzdxfCurveTest.EveryWayOfWritingFacesLoadsAndPassesTheAudit]=] 6)
while(quilmora_long_tests)
  list(POP_FRONT quilmora_long_tests name seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endwhile()
