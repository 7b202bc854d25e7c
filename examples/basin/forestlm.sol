Soil Forest loam
 Soil Name: Forest loam
 Soil Hydrologic Group: B
 Maximum rooting depth [mm]:     2000.00
 Porosity fraction from which anions are excluded: 0.500
 Crack volume potential of soil: 0.100
 Layer values from column 28:
 Depth [mm]:                     300.00     1100.00
 Bulk Density Moist [g/cc]:        1.20        1.45
 Ave. AW Incl. Rock Frag  :       0.190       0.150
 Ksat. (est.) [mm/hr]     :       25.00       10.00
 Organic Carbon [weight %]:        3.50        0.80
 Clay [weight %]          :       16.00       22.00
 Silt [weight %]          :       44.00       40.00
 Sand [weight %]          :       40.00       38.00
 Rock Fragments [vol. %]  :        5.00       12.00
 Soil Albedo (Moist)      :        0.10
 Erosion K                :       0.240
